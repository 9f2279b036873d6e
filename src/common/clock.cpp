/*
 * Formats the current local time as date and time text through a locale object of its own, which
 * is freed before returning.
 */
#include "common/clock.h"

#include <clocale>
#include <ctime>
#include <locale.h>

namespace rastrum {

namespace {

std::string Format(const char* format, const std::tm& moment, locale_t locale) {
    char buffer[128];
    // strftime_l returns 0 when the text does not fit, which gives an empty string.
    const std::size_t length = strftime_l(buffer, sizeof buffer, format, &moment, locale);
    return std::string(buffer, length);
}

}  // namespace

DateTimeText SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm moment{};
    localtime_r(&now, &moment);
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    // newlocale returns null when the environment names a locale that is not installed.
    if (locale == static_cast<locale_t>(nullptr)) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    DateTimeText text{Format("%x", moment, locale), Format("%X", moment, locale)};
    freelocale(locale);
    return text;
}

}  // namespace rastrum
