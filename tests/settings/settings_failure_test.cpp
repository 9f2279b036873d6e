// The settings file on a failing disk: a write that fails at any byte leaves the file as the
// previous write left it, with no temporary file beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "settings/settings.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::ChildCall;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const Settings kStored{"/tex/pk/", "/tex/tfm/", true, true, 1, "/tex/ctf/cyrillic.ctf"};

const char* const kHandWritten =
    "; written by hand\r\n"
    "[Device]\r\nName=Built-in 600 dpi\r\nResolutionX=600\r\nResolutionY=600\r\n\r\n"
    "[Options]\r\nPKpath=/old/pk/\r\nPreview=0\r\n";

class SettingsFailureTest : public ::testing::Test {
protected:
    TempDir dir_;
    std::string path_ = dir_.File("rastrum/rastrum.ini");
    SettingsFile file_{path_};
};

TEST_F(SettingsFailureTest, AWriteFailingAtAnyByteKeepsTheFileAsItWas) {
    fs::create_directories(dir_.File("rastrum"));
    WriteFile(path_, kHandWritten);
    const std::uint64_t length = [&] {
        TempDir scratch;
        const std::string path = scratch.File("rastrum.ini");
        WriteFile(path, kHandWritten);
        SettingsFile(path).WriteString("PKpath", "/new/pk/");
        return fs::file_size(path);
    }();
    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, length / 2, length - 1}) {
        const ChildCall call =
            testing::CallWithFileSizeLimit([&] { file_.WriteString("PKpath", "/new/pk/"); }, limit);
        EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError) << limit;
        EXPECT_EQ(call.error, "Unable to write to " + path_) << limit;
        EXPECT_EQ(ReadFile(path_), kHandWritten) << limit;
        EXPECT_EQ(testing::FileNamesIn(dir_.File("rastrum")), std::vector<std::string>{"rastrum.ini"}) << limit;
    }
    const ChildCall call = testing::CallWithFileSizeLimit([&] { file_.WriteString("PKpath", "/new/pk/"); }, length);
    EXPECT_EQ(call.ending, ChildCall::Ending::Returned) << call.error;
    EXPECT_EQ(file_.ReadString("PKpath"), "/new/pk/");
}

// The text names the settings file; the detail is the system's reason, as the file's write gave it.
TEST_F(SettingsFailureTest, AFailedWriteGivesTheSystemsReasonAsItsDetail) {
    fs::create_directories(dir_.File("rastrum"));
    const ChildCall call = testing::CallWithFileSizeLimit(
        [&] {
            try {
                file_.WriteString("PKpath", "/new/pk/");
            } catch (const RastrumError& error) {
                throw RastrumError(std::string(error.what()) + " | " + error.Detail());
            }
        },
        0);
    EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError);
    EXPECT_EQ(call.error, "Unable to write to " + path_ + " | File too large");
}

// StoreSettings writes key after key; the first that fails ends it, and the file holds the keys
// before it exactly as a store that stopped there would have left them.
TEST_F(SettingsFailureTest, AStoreEndsAtTheFirstKeyThatCannotBeWritten) {
    std::vector<std::string> textAfterKey;  // the file after the first 1..6 keys
    {
        TempDir scratch;
        const std::string path = scratch.File("rastrum.ini");
        SettingsFile file(path);
        const auto write = [&](auto writeKey) {
            writeKey();
            textAfterKey.push_back(ReadFile(path));
        };
        write([&] { file.WriteString("PKpath", kStored.PKpath); });
        write([&] { file.WriteString("TFMpath", kStored.TFMpath); });
        write([&] { file.WriteString("CTfile", kStored.CTfile); });
        write([&] { file.WriteInteger("Preview", kStored.Preview); });
        write([&] { file.WriteBool("CallGFtoPK", kStored.CallGFtoPK); });
        write([&] { file.WriteBool("CallPLtoTF", kStored.CallPLtoTF); });
        SettingsFile whole(scratch.File("whole.ini"));
        StoreSettings(whole, kStored);
        ASSERT_EQ(ReadFile(scratch.File("whole.ini")), textAfterKey.back());  // the same keys in the same order
    }
    for (std::size_t written = 0; written < textAfterKey.size(); ++written) {
        TempDir dir;
        const std::string path = dir.File("rastrum.ini");
        SettingsFile file(path);
        const std::uint64_t limit = textAfterKey[written].size() - 1;  // the next key does not fit
        const ChildCall call = testing::CallWithFileSizeLimit([&] { StoreSettings(file, kStored); }, limit);
        EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError) << written;
        EXPECT_EQ(call.error, "Unable to write to " + path) << written;
        if (written == 0) {
            EXPECT_TRUE(fs::is_empty(dir.Path()));
        } else {
            EXPECT_EQ(ReadFile(path), textAfterKey[written - 1]) << written;
            EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"rastrum.ini"}) << written;
        }
    }
}

}  // namespace
}  // namespace rastrum
