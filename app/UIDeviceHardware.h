#pragma once
// Questions about the device the program runs on: its model string, the
// resolution tier (how large a photo the editor works on), edge-to-edge and
// old short phone screens. Holds no state: create one when an answer is
// needed. Answers come from the current services::DeviceProfile.
#include <cstdint>
#include <string>

class UIDeviceHardware {
public:
    // Resolution tiers; the working photo's longer edge is 1024, 2048, 3072
    // or 4096 pixels.
    static constexpr std::int32_t LOW_RESOLUTION = 0;
    static constexpr std::int32_t MEDIUM_RESOLUTION = 1;
    static constexpr std::int32_t HIGH_RESOLUTION = 2;
    static constexpr std::int32_t FULL_RESOLUTION = 3;

    // "LOW_RESOLUTION" ... "FULL_RESOLUTION"; nullptr for any other value.
    static const char* resolutionName(std::int32_t tier);

    // The hardware model string, for example "iPhone10,4".
    std::string platform() const;
    // The tier of the model string, first matching rule deciding.
    std::int32_t resolutionSupported() const;
    bool isEdgetoEdge() const;
    bool oldiPhoneScreen() const;

    // Not called by the program.
    std::string platformString() const;
    bool supportsFullRes() const;
    bool checkES2() const;
};
