#pragma once
// Which kind of device the engine runs on, by class. The class follows the
// director's content scale, so it changes when the high-resolution switch
// has run; it is computed anew (and logged) at every query.

class DeviceConfiguration {
public:
    static constexpr long kPhone = 0;            // phone, content scale 1
    static constexpr long kRetinaPhone = 1;      // phone, content scale 2
    static constexpr long kTallPhone = 3;        // phone with a 640 x 1136 pixel screen mode
    static constexpr long kPad = 4;              // iPad, content scale other than 2
    static constexpr long kRetinaPad = 5;        // iPad, content scale 2
    static constexpr long kLargePhone = 7;       // phone at scale 3, or at 2 with a screen over twice as tall as wide
    static constexpr long kUnknownDevice = -1;   // any other idiom

    // The running device's class, from the current device profile and the
    // director's content scale. Logs the content scale and the class.
    static long deviceClass();

    // Phones, and devices that do not answer the idiom query.
    static bool isPhoneIdiom();
};
