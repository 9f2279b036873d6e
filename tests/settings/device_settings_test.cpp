/*
 * Checks how the remembered output device is kept in the [Device] section of a settings file. One
 * test stores a device and reads it back beside an option that must survive; the other loads
 * hand-written texts and expects a whole device or nothing.
 */
#include "settings/device_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/settings.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(DeviceSettingsTest, TheDeviceComesBackAndTheOptionsStay) {
    TempDir dir;
    const std::string path = dir.File("rastrum.ini");
    WriteFile(path, "[Options]\nPreview=1\n");
    SettingsFile file(path);
    EXPECT_EQ(LoadRememberedDevice(file), std::nullopt);

    StoreRememberedDevice(file, {"360 x 180 dpi", 360, 180});
    EXPECT_EQ(LoadRememberedDevice(file), (RememberedDevice{"360 x 180 dpi", 360, 180}));
    const std::optional<RememberedResolution> resolution = RememberedDeviceResolution(file);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->x, 360);
    EXPECT_EQ(resolution->y, 180);
    EXPECT_EQ(LoadSettings(file).Preview, 1);
    // Read from disk and not through the SettingsFile, so the store must already have been written
    // out.
    EXPECT_NE(ReadFile(path).find("[Device]"), std::string::npos);
}

TEST(DeviceSettingsTest, OnlyAWholeDeviceIsRemembered) {
    struct Case {
        const char* text;
        std::optional<RememberedDevice> device;
    };
    // Resolutions run from 1 to 32767, so 0 and 32768 are refused, and one bad or missing value
    // drops the whole device. Section and key names match in any case.
    const Case cases[] = {
        {"[Device]\nName=PDF\nResolutionX=300\nResolutionY=300\n", RememberedDevice{"PDF", 300, 300}},
        {"[device]\nname=Custom resolution\nresolutionx=1\nresolutiony=32767\n",
         RememberedDevice{"Custom resolution", 1, 32767}},
        {"[Device]\nResolutionX=300\nResolutionY=300\n", std::nullopt},
        {"[Device]\nName=PDF\nResolutionX=0\nResolutionY=300\n", std::nullopt},
        {"[Device]\nName=PDF\nResolutionX=300\nResolutionY=32768\n", std::nullopt},
        {"[Device]\nName=PDF\nResolutionX=-300\nResolutionY=300\n", std::nullopt},
        {"[Device]\nName=PDF\nResolutionX=abc\nResolutionY=300\n", std::nullopt},
        {"[Options]\nName=PDF\nResolutionX=300\nResolutionY=300\n", std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case overwrites the file and loads it through a new SettingsFile, so no values
        // carry over.
        WriteFile(dir.File("rastrum.ini"), c.text);
        EXPECT_EQ(LoadRememberedDevice(SettingsFile(dir.File("rastrum.ini"))), c.device);
    }
}

}  // namespace
}  // namespace rastrum
