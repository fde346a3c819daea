/*
 * Checks the permission bits of what the engine writes: files and new folders are open to their
 * owner alone. Both the settings store and FileUtils are tried on fresh files and on ones left
 * readable by others, because opening an existing file for writing does not change its mode.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.hpp"
#include "engine/PrivateFile.hpp"
#include "engine/UserDefault.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrivateFileTest : public testing_support::EngineFixture {
protected:
    // The mask keeps the set-id and sticky bits as well, so the comparisons are exact and a stray
    // one of these fails too.
    static fs::perms modeOf(const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; }
    // A file as an older version left it: readable by everyone.
    void writeOpenFile(const std::string& path) const {
        // The temporary stream is closed at the end of this statement. Setting the mode afterwards
        // makes it independent of the umask.
        std::ofstream(path) << "old";
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::others_read);
    }
};

constexpr fs::perms kFileOnly = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kFolderOnly = fs::perms::owner_all;

TEST_F(PrivateFileTest, StoredSettingsAndTheirLogAreTheOwnersAlone) {
    // One store made fresh, one left world-readable by an earlier run.
    for (bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "tightened" : "new");
        // The old instance has to go first, or getInstance below would return it instead of
        // starting on the files prepared here.
        UserDefault::destroyInstance();
        const std::string path = FileUtils::getInstance()->getWritablePath() + UserDefault::kFileName;
        fs::remove(path);
        fs::remove(path + "-wal");
        if (leftOpen) writeOpenFile(path + "-wal");
        UserDefault::getInstance()->setStringForKey("email", "player@example.com");
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("email"), "player@example.com");
        for (const std::string& file : {path, path + "-wal"}) {
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_EQ(modeOf(file), kFileOnly) << file;
        }
    }
}

TEST_F(PrivateFileTest, WrittenFilesAndNewFoldersAreTheOwnersAlone) {
    FileUtils* files = FileUtils::getInstance();
    const std::string replaced = writableDir() + "replaced.png";
    writeOpenFile(replaced);
    for (const std::string& path : {writableDir() + "fresh.png", replaced}) {
        ASSERT_TRUE(files->writeStringToFile("picture", path));
        EXPECT_EQ(modeOf(path), kFileOnly) << path;
        EXPECT_EQ(files->getStringFromFile(path), "picture");
    }

    const std::string nested = writableDir() + "pictures/friends/";
    ASSERT_TRUE(files->createDirectory(nested));
    // The missing parent is made along the way and gets the same mode as the folder asked for.
    EXPECT_EQ(modeOf(writableDir() + "pictures"), kFolderOnly);
    EXPECT_EQ(modeOf(nested), kFolderOnly);
    EXPECT_TRUE(files->createDirectory(nested));  // again: nothing to do, still true
    // A folder that was there already keeps the mode its owner gave it.
    fs::permissions(writableDir() + "pictures", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(files->createDirectory(writableDir() + "pictures/more"));
    EXPECT_EQ(modeOf(writableDir() + "pictures"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A plain file cannot hold a folder, and the failure comes back as false.
    EXPECT_FALSE(files->createDirectory(replaced + "/below-a-file"));
}

}  // namespace
