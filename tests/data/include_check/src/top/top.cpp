#include "top/top.h"

#include <string>

#include "../middle/middle.h"
#include "base/base.h"
#include "middle/middle.h"
#include "other_library/header.h"
#include "top.h"
  #  include "side/side.h"
