#pragma once
// Date texts in the platform's medium styles (English, the local time
// zone): "Dec 19, 2026" and "3:45:12 PM"; with relative formatting the
// day becomes "Today", "Yesterday" or "Tomorrow" when it is one of those.
#include <string>

#include "platform/foundation/Date.h"

namespace ui {

struct DateFormatter {
    static std::string mediumDate(const foundation::Date& date);
    static std::string mediumTime(const foundation::Date& date);
    // Relative medium date and medium time, "Today, 3:45:12 PM" or
    // "Dec 19, 2026, 3:45:12 PM"; `now` decides the relative days.
    static std::string mediumString(const foundation::Date& date, const foundation::Date& now = foundation::Date::now());
};

} // namespace ui
