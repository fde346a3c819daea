/*
 * Tests how engine::Image loads, measures, refuses and saves pictures. Good input comes from the
 * two small fixture files, found by bare name through the search path that MediaFixture adds. Bad
 * input is built in memory by pngHeaderOnly and jpegClaiming, whose headers claim sizes that their
 * few bytes could not fill. The header-only readers, readSize and readSizeOfFile, are held against
 * what a full load reports. After a refused load the tests also check that the Image is empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "MediaFixture.hpp"
#include "engine/Image.hpp"

using namespace engine;

namespace {

class ImageTest : public media_testing::MediaFixture {};

// A PNG that is only a signature and a header claiming the given size.
std::vector<unsigned char> pngHeaderOnly(unsigned width, unsigned height) {
    // The eight-byte signature, then the IHDR chunk's length, 13, as a big-endian word, and its
    // type.
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (unsigned value : {width, height}) {
        // PNG stores numbers with the highest byte first: 1000 is 0x3E8 and goes out as 0, 0, 3,
        // 0xE8.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
    // Five bytes complete the 13 announced, after the eight of width and height. The CRC field is
    // plain zeros, not a computed checksum, so readSize can accept these headers only because it
    // does not verify it.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // 8-bit RGBA, then a CRC
    return bytes;
}

TEST_F(ImageTest, DecodesPngAndJpegFilesWithTheirSizes) {
    struct Case {
        const char* file;
        int width, height;
        bool alpha;
        Image::Format format;
    };
    for (const Case& c : {Case{"tiny.png", 5, 3, true, Image::Format::Png},
                          Case{"tiny.jpg", 8, 6, false, Image::Format::Jpeg}}) {
        SCOPED_TRACE(c.file);
        Image image;
        ASSERT_TRUE(image.initWithImageFile(c.file));
        EXPECT_EQ(image.getPixelSize(), (PixelSize{c.width, c.height}));
        // Four bytes a pixel for both formats, though the JPEG has no alpha: 5 x 3 gives 60 bytes
        // and 8 x 6 gives 192.
        EXPECT_EQ(image.getPixels().size(), static_cast<std::size_t>(c.width * c.height * 4));
        EXPECT_EQ(image.hasAlpha(), c.alpha);
        EXPECT_EQ(image.getFileType(), c.format);
        const auto bytes = fixtureBytes(c.file);
        EXPECT_EQ(Image::readSize(bytes.data(), bytes.size()), image.getPixelSize());
        EXPECT_EQ(Image::readSizeOfFile(mediaDir() + c.file), image.getPixelSize());
    }

    Image png;
    ASSERT_TRUE(png.initWithImageFile("tiny.png"));
    EXPECT_EQ(png.getPixel(0, 0), (Color4B{255, 0, 0, 255}));  // rows run from the top
    EXPECT_EQ(png.getPixel(4, 0), (Color4B{0, 255, 0, 128}));
    EXPECT_EQ(png.getPixel(2, 2), (Color4B{0, 0, 255, 255}));
    // Column 5 is one past the last of a picture 5 wide; it reads as transparent black, not as the
    // start of the next row.
    EXPECT_EQ(png.getPixel(5, 0), (Color4B{0, 0, 0, 0}));

    Image jpeg;  // lossy: close to the solid (200, 100, 50) it was made from
    ASSERT_TRUE(jpeg.initWithImageFile("tiny.jpg"));
    const Color4B pixel = jpeg.getPixel(3, 3);
    EXPECT_NEAR(pixel.r, 200, 8);
    EXPECT_NEAR(pixel.g, 100, 8);
    EXPECT_NEAR(pixel.b, 50, 8);
    // JPEG stores no alpha, so the loader must fill it in as opaque.
    EXPECT_EQ(pixel.a, 255);
}

TEST_F(ImageTest, RejectsBytesThatAreNotAUsablePicture) {
    const auto png = fixtureBytes("tiny.png");
    const auto jpeg = fixtureBytes("tiny.jpg");
    const std::string html = "<html><body>502 Bad Gateway</body></html>";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"an error page", {html.begin(), html.end()}},
        {"a truncated PNG", {png.begin(), png.begin() + 40}},
        {"a PNG signature and junk", {png.begin(), png.begin() + 8}},
        {"a JPEG signature and junk", {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02}},
        {"a truncated JPEG", {jpeg.begin(), jpeg.begin() + 20}},
        {"a header claiming 10000 x 10000", pngHeaderOnly(10000, 10000)},
        {"a header with a zero height", pngHeaderOnly(10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        // A good picture goes in first, because the checks for emptiness below would pass on a
        // fresh Image even if a failed load cleared nothing.
        ASSERT_TRUE(image.initWithImageFile("tiny.png"));
        EXPECT_FALSE(image.initWithImageData(c.bytes));
        EXPECT_TRUE(image.isEmpty());  // the earlier picture is gone, not half-replaced
        EXPECT_EQ(image.getWidth(), 0);
    }
    // Sizes come from the header alone, and the cap applies before any decoding.
    const auto modest = pngHeaderOnly(1000, 700);
    EXPECT_EQ(Image::readSize(modest.data(), modest.size()), (PixelSize{1000, 700}));
    // The cap is 4096 on either side, inclusive, and not a limit on area: 4096 x 4096 passes while
    // 4097 x 1, with far fewer pixels, is refused.
    for (const auto& [width, height, accepted] : {std::tuple{4096u, 4096u, true}, std::tuple{4097u, 1u, false},
                                                  std::tuple{1u, 4097u, false}, std::tuple{10000u, 10000u, false}}) {
        const auto header = pngHeaderOnly(width, height);
        EXPECT_EQ(Image::readSize(header.data(), header.size()).has_value(), accepted) << width << " x " << height;
    }
    // The contents decide, not the extension: an HTML page named .png has no size.
    EXPECT_EQ(Image::readSizeOfFile(writeFile("page.png", html)), std::nullopt);

    Image missing;
    EXPECT_FALSE(missing.initWithImageFile("no-such-picture.png"));
    EXPECT_TRUE(logContains("no-such-picture.png"));
}

// tiny.jpg with its frame header claiming another size, padded by a comment segment to
// `totalBytes`. libjpeg fills the missing scan data, so only the size decides.
std::vector<unsigned char> jpegClaiming(std::vector<unsigned char> jpeg, unsigned width, unsigned height,
                                        std::size_t totalBytes) {
    // Looks for the baseline frame marker, FF C0, starting after the two-byte start marker. Behind
    // it come two bytes of length and one of precision, so the height sits at +5 and the width at
    // +7. The bound keeps at + 8 inside the data. If the marker is not found, the size stays as it
    // was.
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            // Height comes before width, high byte first: 47621 is 0xBA05 and is written as 0xBA,
            // 0x05.
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[at + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    // The 4 covers the comment's marker and length field. The subtraction is unsigned, so
    // totalBytes must be at least jpeg.size() + 4, or it wraps round to a huge count.
    const std::size_t padding = totalBytes - jpeg.size() - 4;
    // A segment's length counts its own two bytes but not the marker, hence padding + 2, which has
    // to fit in 16 bits.
    std::vector<unsigned char> comment = {0xFF, 0xFE, static_cast<unsigned char>((padding + 2) >> 8),
                                          static_cast<unsigned char>(padding + 2)};
    comment.resize(comment.size() + padding, 'x');
    // The comment goes straight after the start marker, ahead of the other segments, so the
    // existing ones stay intact and in order.
    jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
    return jpeg;
}

TEST_F(ImageTest, RefusesHostileJpegsCleanly) {
    // A Huffman table definition that claims more codes than a table holds.
    const std::vector<unsigned char> badTable = {0xFF, 0xD8, 0xFF, 0xC4, 0xF7, 0x01, 0x00, 0xF7, 0xF7};
    Image image;
    EXPECT_FALSE(image.initWithImageData(badTable));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(Image::readSize(badTable.data(), badTable.size()), std::nullopt);

    // 1,006 bytes that would decode to 818 x 47,621 pixels (156 MB): refused from the header.
    const auto jpeg = fixtureBytes("tiny.jpg");
    const auto tall = jpegClaiming(jpeg, 818, 47621, 1006);
    // Guards the helper's arithmetic: the file really is this small, so the refusal below cannot
    // come from the amount of input.
    ASSERT_EQ(tall.size(), 1006u);
    EXPECT_FALSE(image.initWithImageData(tall));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(logContains("818 x 47621"));
    EXPECT_EQ(Image::readSize(tall.data(), tall.size()), std::nullopt);
    // The same file within the limit decodes: the size alone was refused.
    const auto modest = jpegClaiming(jpeg, 818, 40, 1006);
    ASSERT_TRUE(image.initWithImageData(modest));
    EXPECT_EQ(image.getPixelSize(), (PixelSize{818, 40}));
    EXPECT_EQ(Image::readSizeOfFile(writeFile("modest.jpg", std::string(modest.begin(), modest.end()))),
              (PixelSize{818, 40}));
}

TEST_F(ImageTest, SavesPngWithOrWithoutAlpha) {
    Image source;
    ASSERT_TRUE(source.initWithImageFile("tiny.png"));
    for (bool toRGB : {true, false}) {
        SCOPED_TRACE(toRGB ? "without alpha" : "with alpha");
        const std::string path = writableDir() + (toRGB ? "rgb.png" : "rgba.png");
        ASSERT_TRUE(source.saveToFile(path, toRGB));
        Image saved;
        ASSERT_TRUE(saved.initWithImageFile(path));
        EXPECT_EQ(saved.getFileType(), Image::Format::Png);
        EXPECT_EQ(saved.getPixelSize(), source.getPixelSize());
        EXPECT_EQ(saved.hasAlpha(), !toRGB);
        EXPECT_EQ(saved.getPixel(0, 0), (Color4B{255, 0, 0, 255}));
        const Color4B halfGreen = saved.getPixel(4, 0);
        EXPECT_EQ(halfGreen.g, 255);
        // Dropping alpha neither blends nor scales the colour: the pixel with alpha 128 keeps its
        // full green of 255 and reads back opaque.
        EXPECT_EQ(halfGreen.a, toRGB ? 255 : 128);
    }
    // A JPEG has no alpha to keep: saved with alpha requested it still comes out RGB.
    Image jpeg;
    ASSERT_TRUE(jpeg.initWithImageFile("tiny.jpg"));
    ASSERT_TRUE(jpeg.saveToFile(writableDir() + "photo.png", false));
    Image photo;
    ASSERT_TRUE(photo.initWithImageFile(writableDir() + "photo.png"));
    EXPECT_FALSE(photo.hasAlpha());

    EXPECT_FALSE(Image().saveToFile(writableDir() + "empty.png"));
    EXPECT_FALSE(source.saveToFile(writableDir() + "no-such-folder/picture.png"));
    // The refused save of an empty Image must not leave a file behind.
    EXPECT_FALSE(FileUtils::getInstance()->isFileExist(writableDir() + "empty.png"));
}

TEST_F(ImageTest, TakesRawRgbaOnlyWhenTheSizeMatches) {
    Image image;
    EXPECT_TRUE(image.initWithRGBA(std::vector<unsigned char>(2 * 3 * 4, 7), 2, 3));
    EXPECT_EQ(image.getPixelSize(), (PixelSize{2, 3}));
    // One byte short: 2 x 3 pixels need 24 bytes and this has 23.
    EXPECT_FALSE(image.initWithRGBA(std::vector<unsigned char>(2 * 3 * 4 - 1, 7), 2, 3));
    // No bytes would match 0 x 0 exactly, yet a picture without area is refused too.
    EXPECT_FALSE(image.initWithRGBA({}, 0, 0));
    EXPECT_TRUE(image.isEmpty());
}

}  // namespace
