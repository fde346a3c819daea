// The committed assets against their manifest (tools/assets-manifest.md): every name the
// screens use is listed, every listed file is found through the search paths of each device
// class, pictures have their stated sizes, property lists parse, sprite sheets hold their
// frames (read by the engine's own sprite-sheet reader at their stated sizes), and the state
// positions agree with the state overlays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/Value.hpp"
#include "support/EngineFixture.hpp"

namespace {

using caucora::Utility;

// One row of the manifest table. For a "frame" row, location names the property list of the sheet
// that holds it, and the size is that of the untrimmed picture. For other rows, location is the
// path below assetsDir(). For a sheet, the size is that of its texture.
struct Entry {
    std::string name, kind, location;
    int width = 0, height = 0;  // 0 when the row gives no size
};

struct DeviceClass {
    float width, height;
    const char* folder;  // the class's own folder under Common_Resources
    const char* backgrounds;
};

// Tests take classes from here by index (0 is iPad, 2 is iPhone), so a change of order changes
// what they check. belongsToOtherClass() compares addresses, so pass it elements of this array,
// not copies.
const DeviceClass kClasses[] = {
    {768, 1024, "iPad", "iPadBg"},
    {640, 960, "iPhoneHD", "iPhoneHDBg"},
    {640, 1136, "iPhone", "iPhone5sBg"},
};

// Fifty states and DC, 51 codes. The position list must have exactly as many entries.
const char* const kStateCodes[] = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
    "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
    "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

// Names the screens load, beside those formed from state codes and page or frame numbers.
const char* const kScreenNames[] = {
    // sprite sheets loaded at start-up and by the game-won screen
    "COMMON_IN_ALL_SCENE.plist", "signup.plist", "homescreenindividual.plist", "COMMON_MAP_SCENE.plist",
    "ABREVATIONIMAGES.plist", "STATESIMAGES.plist", "CommomAll.plist", "MenuScene.plist", "Animation.plist",
    // map, spinner, Super Tuesday
    "MapBack.png", "DefaultMap.png", "RemainingDelegate.png", "RemainigDelegateFront.png", "abbrevation.png",
    "CurrentStaeScore.png", "TopFront.png", "clip.png", "RemaningDelegateForGame.png", "BackToHome.png",
    "SpinnerBack.png", "SpinnerFront.png", "SpinnerButton.png", "superTuesdayButtonBG.png", "timeButton.png",
    "CommonButton.png", "stateImages.plist",
    // question screen and HUD
    "LOGO.png", "QuestionBG.png", "NormalQuestion.png", "CorrectAnswer.png", "WrongAnswer.png", "Timer.png",
    "TimesUp.png", "MoreTime.png", "PowerLeft.png", "LogoDemocraticTime.png", "50_50.png", "TwoChoice.png",
    "Skip.png", "101", "102", "103", "104", "BottomImage.png", "Coins.png",
    // state result and game won
    "CharacterBackGroung.png", "Score.png", "Unselected.png", "wonWon.png", "wonLogo.png", "scoreBack.png",
    // lobby
    "arrow.png", "CreateGame.png", "Whitearrow.png", "Line.png", "CirclularIndicator.png",
    "CircularIndicatorBg.png", "SelectCandidate.png", "CloseImage.png", "Back.png", "home.png", "setting.png",
    "stats.png", "shop.png", "AboutLogo.png", "MakerLogo.png", "Profile.png",
    // accounts and pop-ups
    "Splash_Screen.png", "SignUpLogo.png", "EmailButton.png", "Facebook.png", "EditWhite.png", "underline.png",
    "EditBoxField.png", "age_gender.png", "affilation.png", "NetworkPopUp.png", "Retry.png",
    "PasswordPopup.png", "ButtonOk.png", "popback.png", "popbutton.png",
    // statistics, settings, store, help
    "clipImage.png", "on.png", "off.png", "facebook.png", "tweet.png", "baseArrow.png", "Icon-100.png",
    "power1.png", "power2.png", "power3.png", "power4.png", "powerback.png", "powerleft.png",
    "TutorialBack.png",
    // sounds and fonts
    "tick.mp3", "Buttons_Music.mp3", "Correct.mp3", "Incorrect.mp3", "winningNomination.mp3",
    "Lato-Black.ttf", "Lato-Bold.ttf", "OpenSans-Regular.ttf"};

// Strips spaces but not tabs. Text of spaces alone is handled apart, because substr() throws when
// it is given npos as its start.
std::string trim(const std::string& text) {
    const auto begin = text.find_first_not_of(' ');
    const auto end = text.find_last_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// A file that can't be opened yields an empty list, which the first test asserts against. Rows
// keep the order of the table, and a name may occur in several of them.
std::vector<Entry> readManifest() {
    std::ifstream in(std::string(CAUCORA_SOURCE_DIR) + "/tools/assets-manifest.md");
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        // rfind(..., 0) == 0 asks whether the line starts with the text. This keeps table rows and
        // drops the header; a separator written "|---|" goes too, as it has no space after the
        // bar.
        if (line.rfind("| ", 0) != 0 || line.rfind("| Name ", 0) == 0) continue;
        std::vector<std::string> cells;
        // Without its leading bar the row's first cell is the name, not an empty string. "| a.png
        // | file | x/a.png | 10x20 | note |" gives five cells, since getline() adds none after the
        // closing bar.
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trim(cell));
        if (cells.size() < 5) continue;
        Entry e{cells[0], cells[1], cells[2]};
        // "640x960" sets 640 and 960. A cell that doesn't start with a number leaves both at 0,
        // which marks the row as having no size.
        std::sscanf(cells[3].c_str(), "%dx%d", &e.width, &e.height);
        entries.push_back(e);
    }
    return entries;
}

// Width and height from a PNG's header (bytes 16..23, big endian), or {-1, -1} when the file
// is not a PNG.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    // A file that can't be opened or is shorter than 24 bytes fails here, so the size fields are
    // read from a full header only.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return {-1, -1};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, header)) return {-1, -1};
    // The bytes are unsigned, so values from 0x80 up are not sign-extended. 00 00 02 80 gives 2 *
    // 256 + 128 = 640.
    auto be32 = [&](int at) {
        return int(header[at]) << 24 | int(header[at + 1]) << 16 | int(header[at + 2]) << 8 | int(header[at + 3]);
    };
    return {be32(16), be32(20)};
}

// The -1 defaults make text that could not be read fail the range checks of the sheet test.
struct SheetRect {
    int x = -1, y = -1, w = -1, h = -1;
};
// sscanf() stops at the first mismatch and leaves the later fields at -1. "{{2,2},{100,50}}" is
// read in full; with a space between the two pairs, w and h would stay at -1.
SheetRect parseRect(const std::string& text) {  // "{{x,y},{w,h}}"
    SheetRect r;
    std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h);
    return r;
}
std::pair<int, int> parseSize(const std::string& text) {  // "{w,h}"
    int w = -1, h = -1;
    std::sscanf(text.c_str(), "{%d,%d}", &w, &h);
    return {w, h};
}

// Reads the manifest anew for each test, after the engine fixture is set up. Tests that depend on
// a device class call useClass() before they touch files, sprites or the frame cache.
class AssetsTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        entries_ = readManifest();
    }

    // Search paths, resource root and design size of a device class, as at launch.
    void useClass(const DeviceClass& c) {
        // The order counts: old static state goes first, and the view with the size of the class
        // is in place before setResources() runs. Calling this again switches to another class,
        // which lets a test loop over kClasses.
        Utility::resetStaticState();
        engine::Director::getInstance()->setOpenGLView(
            engine::GLView::createWithRect("assets", engine::Rect{0, 0, c.width, c.height}));
        Utility::setResources();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    }

    // The slashes around the folder keep "iPhone" from matching inside "/iPhoneHD/". For the
    // iPhone class, a location containing "/iPhoneHD/" or "/iPadBg/" belongs elsewhere. A location
    // with no class folder in it is shared and gives false for all three classes.
    static bool belongsToOtherClass(const Entry& e, const DeviceClass& c) {
        for (const auto& other : kClasses) {
            if (&other == &c) continue;
            for (const std::string& folder : {std::string("/") + other.folder + "/", std::string("/") + other.backgrounds + "/"}) {
                if (e.location.find(folder) != std::string::npos) return true;
            }
        }
        return false;
    }

    std::vector<Entry> entries_;
};

// The wanted list is kScreenNames plus 180 formed names: 51 codes with three pictures each, 14
// confetti frames, 5 categories, and 4 tiles and 4 intros. EXPECT rather than ASSERT in the last
// loop lets one run report all the absent names.
TEST_F(AssetsTest, ManifestListsEveryNameTheScreensUse) {
    ASSERT_FALSE(entries_.empty()) << "tools/assets-manifest.md has no table";
    std::set<std::string> listed;
    for (const auto& e : entries_) listed.insert(e.name);

    std::vector<std::string> wanted(std::begin(kScreenNames), std::end(kScreenNames));
    for (const char* code : kStateCodes) {
        // "AL" asks for stateAL.png, ALtxt.png and bigAL.png.
        wanted.push_back(std::string("state") + code + ".png");
        wanted.push_back(std::string(code) + "txt.png");
        wanted.push_back(std::string("big") + code + ".png");
    }
    for (int i = 1; i <= 14; ++i) wanted.push_back("Confetti_DP" + std::to_string(i) + ".png");
    for (int i = 1; i <= 5; ++i) wanted.push_back("category" + std::to_string(i) + ".png");
    for (int i = 1; i <= 4; ++i) {
        wanted.push_back("tile" + std::to_string(i) + ".png");
        wanted.push_back("intro" + std::to_string(i) + ".png");
    }
    for (const auto& name : wanted) EXPECT_TRUE(listed.count(name)) << name << " is not in the manifest";
}

// The same name can have a row for several device classes, so rows are grouped by name first. The
// path found must then be exactly the location of a row that is shared or belongs to the current
// class; finding some file of that name is not enough.
TEST_F(AssetsTest, EveryFileIsFoundThroughEachDeviceClassesSearchPathsWithItsStatedSize) {
    for (const auto& c : kClasses) {
        SCOPED_TRACE(c.folder);
        useClass(c);
        auto* files = engine::FileUtils::getInstance();
        // Frames are left out because they lie inside a sheet's texture and have no file of their
        // own. The pointers refer to entries_, which must not change while the map is in use.
        std::map<std::string, std::vector<const Entry*>> byName;
        for (const auto& e : entries_) {
            if (e.kind != "frame") byName[e.name].push_back(&e);
        }
        for (const auto& [name, rows] : byName) {
            const std::string found = files->fullPathForFilename(name);
            ASSERT_FALSE(found.empty()) << name << " is not found through the search paths";
            const Entry* mine = nullptr;  // the row of this class, or a shared row
            for (const Entry* e : rows) {
                if (!belongsToOtherClass(*e, c) && found == assetsDir() + e->location) mine = e;
            }
            ASSERT_NE(mine, nullptr) << name << " resolves to " << found << ", not to a row of this class";
            // Checks PNG files with a stated size. The length test comes first because size() - 4
            // would wrap around for a shorter path.
            if (mine->width > 0 && found.size() > 4 && found.compare(found.size() - 4, 4, ".png") == 0) {
                EXPECT_EQ(pngSize(found), std::make_pair(mine->width, mine->height)) << found;
            }
        }
    }
}

// Checks the property lists directly, without the engine's sheet reader: first the texture against
// the metadata and the manifest row, then each listed frame against the texture and its own source
// size.
TEST_F(AssetsTest, SpriteSheetsParseAndHoldTheirFramesInsideTheirTextures) {
    for (const auto& c : kClasses) {
        SCOPED_TRACE(c.folder);
        useClass(c);
        auto* files = engine::FileUtils::getInstance();
        for (const auto& sheet : entries_) {
            if (sheet.kind != "sheet" || belongsToOtherClass(sheet, c)) continue;
            SCOPED_TRACE(sheet.location);
            // Read by full path, so the list is the one of this row even where another class has a
            // sheet of the same name.
            const engine::ValueMap plist = files->getValueMapFromFile(assetsDir() + sheet.location);
            ASSERT_TRUE(plist.count("frames") && plist.count("metadata"));
            const engine::ValueMap& frames = plist.at("frames").asValueMap();
            const engine::ValueMap& metadata = plist.at("metadata").asValueMap();
            EXPECT_EQ(metadata.at("format").asInt(), 2);
            const std::string texture = metadata.at("textureFileName").asString();
            EXPECT_EQ(metadata.at("realTextureFileName").asString(), texture);
            // The texture name is relative to the folder of the property list. The + 1 keeps the
            // slash; for a location without one, npos + 1 wraps to 0 and the folder is empty.
            const std::string folder = sheet.location.substr(0, sheet.location.rfind('/') + 1);
            const auto textureSize = pngSize(assetsDir() + folder + texture);
            EXPECT_EQ(textureSize, parseSize(metadata.at("size").asString()));
            // Two failed reads would both be {-1, -1} and agree with each other above; the
            // manifest's size tells them from a real match.
            EXPECT_EQ(textureSize, std::make_pair(sheet.width, sheet.height));

            // Every listed frame must be found in the sheet, so equal counts at the end mean that
            // the sheet has no unlisted frame. A frame listed twice would be counted twice and
            // fail the comparison.
            size_t listedFrames = 0;
            for (const auto& e : entries_) {
                if (e.kind != "frame" || e.location != sheet.location) continue;
                ++listedFrames;
                ASSERT_TRUE(frames.count(e.name)) << e.name;
                const engine::ValueMap& f = frames.at(e.name).asValueMap();
                EXPECT_EQ(parseSize(f.at("sourceSize").asString()), std::make_pair(e.width, e.height)) << e.name;
                // The bounds check below lays w along the texture's width, which holds for
                // unrotated frames.
                EXPECT_FALSE(f.at("rotated").asBool());
                const SheetRect r = parseRect(f.at("frame").asString());
                const SheetRect source = parseRect(f.at("sourceColorRect").asString());
                // A frame may touch the edge: in a texture 1024 wide, x = 1000 with w = 24 passes
                // and w = 25 does not.
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= textureSize.first &&
                            r.y + r.h <= textureSize.second)
                    << e.name << " lies outside the texture";
                // The source rectangle is the part of the untrimmed picture that was packed, so
                // its size must equal the packed one. For a 100x80 source with 5 columns cut off
                // at the left, {{5,0},{95,80}} fits, as 5 + 95 = 100.
                EXPECT_TRUE(source.w == r.w && source.h == r.h && source.x >= 0 && source.y >= 0 &&
                            source.x + source.w <= e.width && source.y + source.h <= e.height)
                    << e.name << " has a source rectangle outside its source";
            }
            EXPECT_EQ(listedFrames, frames.size()) << "frames of the sheet missing from the manifest";
        }
    }
}

// Goes through the engine: sheets are loaded by name, then a sprite is made for each frame and
// picture of the class. Sheets must come first, because frame sprites are looked up in the cache.
// The expected size of a frame is its untrimmed one.
TEST_F(AssetsTest, TheEngineShowsEveryFrameAndPictureAtItsStatedSize) {
    for (const auto& c : kClasses) {
        SCOPED_TRACE(c.folder);
        useClass(c);
        auto* cache = engine::SpriteFrameCache::getInstance();
        for (const auto& e : entries_) {
            if (e.kind == "sheet" && !belongsToOtherClass(e, c)) {
                EXPECT_TRUE(cache->addSpriteFramesWithFile(e.name)) << e.name;
            }
        }
        // The return values above speak for whole sheets; the log is searched too, and any line
        // naming the cache counts as a refusal.
        EXPECT_FALSE(logContains("SpriteFrameCache")) << "a sheet or frame was refused";
        for (const auto& e : entries_) {
            // Rows for sounds, fonts and sheets make no sprite. A picture row without a size is
            // compared as 0x0 here, not skipped as in the search-path test.
            const bool picture = e.kind == "file" && e.name.size() > 4 && e.name.compare(e.name.size() - 4, 4, ".png") == 0;
            if ((e.kind != "frame" && !picture) || belongsToOtherClass(e, c)) continue;
            engine::Sprite* sprite = e.kind == "frame" ? engine::Sprite::createWithSpriteFrameName(e.name)
                                                       : engine::Sprite::create(e.name);
            ASSERT_NE(sprite, nullptr) << e.name;
            EXPECT_EQ(sprite->getContentSize(), (engine::Size{float(e.width), float(e.height)})) << e.name;
        }
        // The cache is a singleton and outlives this pass, so its frames are dropped before the
        // next class loads sheets that may use the same frame names.
        engine::SpriteFrameCache::destroyInstance();
    }
}

TEST_F(AssetsTest, StatePositionsLieOnTheMapFrameInsideEachStatesOverlay) {
    useClass(kClasses[2]);
    auto* files = engine::FileUtils::getInstance();
    const engine::ValueMap positions = files->getValueMapFromFile("stateImages.plist");
    const engine::ValueMap overlays = files->getValueMapFromFile("STATESIMAGES.plist").at("frames").asValueMap();
    // Equal counts, together with finding each code below, mean that the list holds the 51 states
    // and nothing else.
    ASSERT_EQ(positions.size(), std::size(kStateCodes));
    for (const char* code : kStateCodes) {
        SCOPED_TRACE(code);
        const auto entry = positions.find(std::string("State") + code);
        ASSERT_NE(entry, positions.end());
        const engine::ValueMap& point = entry->second.asValueMap();
        ASSERT_TRUE(point.count("positionX") && point.count("positionY"));
        const float x = point.at("positionX").asFloat();
        const float y = point.at("positionY").asFloat();
        // The map frame is 666 by 581, and a point on its border is refused.
        EXPECT_TRUE(x > 0 && x < 666 && y > 0 && y < 581);

        // The painted box of the overlay (origin top left) must hold the centre (origin bottom left).
        const engine::ValueMap& overlay = overlays.at(std::string("state") + code + ".png").asValueMap();
        EXPECT_EQ(parseSize(overlay.at("sourceSize").asString()), std::make_pair(666, 581));
        const SheetRect box = parseRect(overlay.at("sourceColorRect").asString());
        // Turns the height above the bottom edge into a distance from the top: y = 400 gives 181.
        // This relies on the source height of 581 checked just above.
        const float top = 581 - y;
        EXPECT_TRUE(x >= box.x && x <= box.x + box.w && top >= box.y && top <= box.y + box.h)
            << "(" << x << ", " << y << ") is outside the overlay";
    }
}

// Looks at the first bytes only; the sound is not decoded. Files are found by name through the
// search paths of the iPad class.
TEST_F(AssetsTest, SoundsAreMp3Files) {
    useClass(kClasses[0]);
    for (const auto& e : entries_) {
        if (e.kind != "sound") continue;
        const auto data = engine::FileUtils::getInstance()->getDataFromFile(e.name);
        // The size check also makes the reads of the first three bytes below valid.
        ASSERT_TRUE(data && data->size() > 128) << e.name;
        const auto& b = *data;
        // An MP3 file may open with an ID3 tag or directly with an audio frame. A frame starts
        // with eleven set bits: 0xFF, then the top three bits of the next byte, so 0xFF 0xFB
        // passes because 0xFB & 0xE0 is 0xE0.
        const bool tagged = b[0] == 'I' && b[1] == 'D' && b[2] == '3';
        const bool frameSync = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
        EXPECT_TRUE(tagged || frameSync) << e.name << " is not an MP3 stream";
    }
}

}  // namespace
