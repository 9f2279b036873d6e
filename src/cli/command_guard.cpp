/*
 * Runs a command inside one set of handlers that turn its exceptions into an error line and exit
 * status 1.
 */
#include "cli/command_guard.h"

#include <exception>
#include <new>

#include "common/error.h"

namespace rastrum::cli {

int RunGuarded(Console& console, const std::function<int()>& command) {
    try {
        return command();
    } catch (const RastrumError& error) {
        console.Error(error.what(), error.Detail());
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand before the
        // general one.
        console.Error("Not enough memory");
    } catch (const std::exception& error) {
        console.Error(std::string("Unexpected error: ") + error.what());
    }
    return 1;
}

}  // namespace rastrum::cli
