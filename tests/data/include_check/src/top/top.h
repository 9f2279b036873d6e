#pragma once
#include <vector>
#include <side/side.h>
