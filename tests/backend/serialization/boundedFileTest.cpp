/*
 * Tests the bounded reading of a file, and the check that a path names a regular file, on real
 * files, FIFOs and links in a temporary folder. The fixture creates that folder before a test and
 * its helpers record the paths they make; teardown unlinks the recorded paths and then removes the
 * folder. boundedReadRefusal turns a read into a message, empty on success, so that accepted and
 * refused paths fit one table of cases.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/serialization/boundedFile.h"

namespace {

using backend::serialization::kFileNotOpenedMessage;
using backend::serialization::kFileTooLargeMessage;
using backend::serialization::kNotRegularFileMessage;
using backend::serialization::readBoundedFile;
using backend::serialization::regularFileProblem;

// A fresh folder, removed with what is in it.
class BoundedFileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/boundedFileTest.XXXXXX";
        folder = mkdtemp(pattern);
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        // rmdir removes only an empty folder, so a path that a test makes without the helpers must
        // be added to made as well. unlink takes away a link itself, not its target.
        for (const std::string& path : made) ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = folder + "/" + name;
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before the caller gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        made.push_back(path);
        return path;
    }
    std::string fifo(const std::string& name) {
        const std::string path = folder + "/" + name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        made.push_back(path);
        return path;
    }

    std::string folder;
    std::vector<std::string> made;
};

// The message readBoundedFile refuses with, or "" when it reads the file whole.
std::string boundedReadRefusal(const std::string& path, std::int64_t maxBytes,
                               std::string* read = nullptr) {
    // Only FileReadError becomes a message; another exception leaves this function and fails the
    // test. On a refusal *read keeps what it held before.
    try {
        const std::string bytes = readBoundedFile(path, maxBytes);
        if (read != nullptr) *read = bytes;
    } catch (const backend::exception::FileReadError& error) {
        return error.what();
    }
    return {};
}

TEST_F(BoundedFileFolder, ReadsARegularFileUpToItsBoundAndRefusesOneByteMoreAsTooLarge) {
    struct Case {
        std::size_t bytes;
        std::int64_t bound;
        const char* refusal;
    };
    const std::vector<Case> cases{{0, 10, ""},
                                  {10, 10, ""},
                                  {11, 10, kFileTooLargeMessage},
                                  {200000, 200000, ""},
                                  {200001, 200000, kFileTooLargeMessage},
                                  {1, 0, kFileTooLargeMessage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, bound " + std::to_string(c.bound));
        std::string bytes(c.bytes, 'x');
        // Mixed values, with a zero byte at the front, would show a reader that stops at a zero or
        // returns bytes out of place.
        for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(i % 251);
        // made grows with each file, so the names f0, f1 and so on stay distinct.
        const std::string path = file("f" + std::to_string(made.size()), bytes);
        std::string read;
        EXPECT_EQ(boundedReadRefusal(path, c.bound, &read), c.refusal);
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(read, bytes);
        }
    }
}

// A FIFO with no writer would hold the reader in its open for ever: it is refused before it is
// opened, as are a device and a folder; a missing path cannot be opened. None of these blocks.
TEST_F(BoundedFileFolder, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
    const std::string pipe = fifo("x.cv2");
    struct Case {
        std::string path;
        const char* problem;
    };
    const std::vector<Case> cases{{pipe, kNotRegularFileMessage},
                                  {"/dev/null", kNotRegularFileMessage},
                                  {"/dev/zero", kNotRegularFileMessage},
                                  {folder, kNotRegularFileMessage},
                                  {folder + "/missing.json", kFileNotOpenedMessage},
                                  {"", kFileNotOpenedMessage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The check alone and the read must name the same problem; a path found regular would show
        // here as "".
        EXPECT_EQ(regularFileProblem(c.path).value_or(""), c.problem);
        EXPECT_EQ(boundedReadRefusal(c.path, 1 << 20), c.problem);
    }
    EXPECT_FALSE(regularFileProblem(file("plain.json", "[]")).has_value());
}

// A link is what it points to.
TEST_F(BoundedFileFolder, FollowsALinkToWhatItNames) {
    const std::string target = file("target.json", "[1]");
    const std::string link = folder + "/link.json";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    made.push_back(link);
    std::string read;
    EXPECT_EQ(boundedReadRefusal(link, 100, &read), "");
    EXPECT_EQ(read, "[1]");
    const std::string pipeLink = folder + "/pipe.json";
    ASSERT_EQ(::symlink(fifo("pipe").c_str(), pipeLink.c_str()), 0);
    made.push_back(pipeLink);
    // The FIFO is reached through a link here, so this also shows that the check judges the target
    // before the open that would block.
    EXPECT_EQ(boundedReadRefusal(pipeLink, 100), kNotRegularFileMessage);
}

}  // namespace
