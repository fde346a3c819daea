// The search-path lookup: first match wins, and what a name resolved to (or that it resolved
// to nothing) is remembered until the search paths change or a file is written through the
// class.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::FileUtils;

class FileUtilsTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        files = FileUtils::getInstance();
        files->setResourceRoot(writableDir());
        std::filesystem::create_directories(writableDir() + "first");
        std::filesystem::create_directories(writableDir() + "second");
        files->setSearchPaths({"first", "second"});
    }
    void put(const std::string& relative) const { std::ofstream(writableDir() + relative) << "x"; }
    FileUtils* files = nullptr;
};

TEST_F(FileUtilsTest, AResolvedNameIsRememberedUntilTheSearchPathsChange) {
    put("second/font.ttf");
    EXPECT_EQ(files->fullPathForFilename("font.ttf"), writableDir() + "second/font.ttf");
    // Behind the class's back: the lookup does not ask the disk again ...
    put("first/font.ttf");
    std::filesystem::remove(writableDir() + "second/font.ttf");
    EXPECT_EQ(files->fullPathForFilename("font.ttf"), writableDir() + "second/font.ttf");
    // ... until the search paths are set again.
    files->setSearchPaths({"first", "second"});
    EXPECT_EQ(files->fullPathForFilename("font.ttf"), writableDir() + "first/font.ttf");
}

TEST_F(FileUtilsTest, ANameFoundNowhereIsFoundOnceWrittenThroughTheClass) {
    EXPECT_EQ(files->fullPathForFilename("picture.png"), "");
    put("first/picture.png");
    EXPECT_EQ(files->fullPathForFilename("picture.png"), "") << "a miss is remembered too";

    ASSERT_TRUE(files->writeStringToFile("y", writableDir() + "second/other.png"));
    EXPECT_EQ(files->fullPathForFilename("picture.png"), writableDir() + "first/picture.png");
    EXPECT_TRUE(files->isFileExist("other.png"));
    ASSERT_TRUE(files->removeFile(writableDir() + "second/other.png"));
    EXPECT_FALSE(files->isFileExist("other.png"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAlwaysAskTheDisk) {
    const std::string path = writableDir() + "first/absolute.txt";
    EXPECT_EQ(files->fullPathForFilename(path), "");
    put("first/absolute.txt");
    EXPECT_EQ(files->fullPathForFilename(path), path);
}

}  // namespace
