// Draws the candidate portraits (candidate_images/<id>.png, 250 x 250) and the app logo
// (app_logo/Democratic.png) for the reference server. The candidates are fictional, so are
// their faces: each is a simple drawing whose colours and hair follow from the id.
//
//   caucora-make-portraits CONTENT_DIR     (reads CONTENT_DIR/candidates.json)

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <rapidjson/document.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// An RGB picture of three bytes per pixel, rows from the top down without padding. Shapes reach
// the pixels through set(), which overwrites, so the order of drawing decides what stays visible.
class Canvas {
public:
    Canvas(int w, int h, Colour fill) : w_(w), h_(h), pixels_(static_cast<size_t>(w * h * 3)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, fill);
    }
    void set(int x, int y, Colour c) {
        // Points outside are dropped, which lets shapes run over the edge: the shoulders reach
        // down to y = 340 on a canvas 250 high.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        // On a canvas 250 wide, pixel (2, 1) starts at byte (250 + 2) * 3 = 756.
        auto* p = &pixels_[static_cast<size_t>((y * w_ + x) * 3)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // Filled ellipse centred at (cx, cy); `keep` may reject points (for half shapes).
    template <typename Keep>
    void ellipse(double cx, double cy, double rx, double ry, Colour c, Keep keep) {
        // The casts cut off fractions, so the box gets one more pixel at its far end; the ellipse
        // equation below decides what is filled.
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y)
            for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                if (dx * dx + dy * dy <= 1.0 && keep(x, y)) set(x, y, c);
            }
    }
    void ellipse(double cx, double cy, double rx, double ry, Colour c) {
        ellipse(cx, cy, rx, ry, c, [](int, int) { return true; });
    }
    void rect(int x0, int y0, int x1, int y1, Colour c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
    bool save(const std::filesystem::path& path) const {
        // The last argument is the row length in bytes and must match the unpadded layout. A
        // result of 0 means the write failed.
        return stbi_write_png(path.c_str(), w_, h_, 3, pixels_.data(), w_ * 3) != 0;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> pixels_;
};

const std::array<Colour, 6> kBackgrounds = {{{196, 222, 240}, {240, 214, 196}, {214, 236, 210},
                                             {232, 220, 240}, {244, 236, 200}, {206, 226, 226}}};
const std::array<Colour, 5> kSkins = {{{241, 204, 177}, {224, 172, 136}, {198, 140, 103}, {141, 94, 66}, {96, 63, 45}}};
const std::array<Colour, 5> kHair = {{{40, 30, 25}, {95, 60, 35}, {180, 140, 80}, {150, 150, 150}, {120, 40, 25}}};
const std::array<Colour, 4> kSuits = {{{0, 43, 73}, {40, 40, 48}, {70, 80, 110}, {110, 30, 40}}};

void drawPortrait(int id, const std::filesystem::path& path) {
    // The salt gives each feature its own shift, so skin and hair differ in index although both
    // lists hold five. Id 1 gives skin 20 % 5 = 0, hair 33 % 5 = 3, suit 46 % 4 = 2 and background
    // 7 % 6 = 1.
    const auto pick = [id](size_t n, int salt) { return static_cast<size_t>((id * 7 + salt * 13) % static_cast<int>(n)); };
    const Colour skin = kSkins[pick(kSkins.size(), 1)];
    const Colour hair = kHair[pick(kHair.size(), 2)];
    const Colour suit = kSuits[pick(kSuits.size(), 3)];
    const bool longHair = id % 2 == 1;
    Canvas c(250, 250, kBackgrounds[pick(kBackgrounds.size(), 0)]);

    c.ellipse(125, 262, 105, 78, suit);                                      // shoulders
    c.ellipse(125, 195, 22, 22, Colour{255, 255, 255});                      // collar
    c.rect(110, 150, 140, 196, skin);                                        // neck
    // Has to come before the face, which covers its middle and leaves hair showing at the sides:
    // the hair spans x 55 to 195, the face 69 to 181.
    if (longHair) c.ellipse(125, 120, 70, 58, hair, [](int, int y) { return y > 80 && y < 165; });
    c.ellipse(125, 110, 56, 68, skin);                                       // face
    // Rises to y = 32, ten pixels above the face, and is cut off at 78 so that the forehead and
    // the brows at 96 stay free.
    c.ellipse(125, 72, 60, 40, hair, [](int, int y) { return y < 78; });     // hair on top
    c.ellipse(103, 108, 7, 5, Colour{255, 255, 255});
    c.ellipse(147, 108, 7, 5, Colour{255, 255, 255});
    c.ellipse(103, 108, 3.5, 3.5, Colour{40, 40, 50});
    c.ellipse(147, 108, 3.5, 3.5, Colour{40, 40, 50});
    c.rect(94, 96, 112, 99, hair);                                           // brows
    c.rect(138, 96, 156, 99, hair);
    c.ellipse(125, 140, 20, 9, Colour{170, 70, 70}, [](int, int y) { return y >= 140; });  // smile
    if (!c.save(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void drawLogo(const std::filesystem::path& path) {
    Canvas c(200, 200, Colour{255, 255, 255});
    c.ellipse(100, 100, 96, 96, Colour{0, 43, 73});
    c.ellipse(100, 100, 84, 84, Colour{22, 92, 160});
    // A five-pointed star: inside when the point is left of every edge of the star polygon.
    constexpr double kPi = 3.14159265358979323846;
    std::array<std::array<double, 2>, 10> star{};
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, starting at -90 degrees, which points up because y grows
        // downwards. Even corners are tips and odd ones notches; corner 0 lies at (100, 42).
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 == 0 ? 62 : 25;
        star[static_cast<size_t>(i)] = {100 + r * std::cos(a), 104 + r * std::sin(a)};
    }
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            bool inside = false;
            // Even-odd rule: each edge crossed by a ray going right from the point flips the flag,
            // so an odd count means inside. Starting j at the last corner closes the outline.
            for (size_t i = 0, j = star.size() - 1; i < star.size(); j = i++) {
                const auto& p = star[i];
                const auto& q = star[j];
                // The first condition holds only when the edge's ends lie on different sides of
                // the row, so the division is never reached for a level edge.
                if ((p[1] > y) != (q[1] > y) && x < (q[0] - p[0]) * (y - p[1]) / (q[1] - p[1]) + p[0]) inside = !inside;
            }
            if (inside) c.set(x, y, Colour{255, 255, 255});
        }
    if (!c.save(path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: caucora-make-portraits CONTENT_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::ifstream in(folder / "candidates.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    // A file that cannot be opened leaves the text empty, which is a parse error too. The order
    // matters: members may be looked up only in an object, and "candidates" only once it is known
    // to exist.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("candidates") || !doc["candidates"].IsArray()) {
        std::fprintf(stderr, "cannot read %s\n", (folder / "candidates.json").c_str());
        return 1;
    }
    // The PNG writer does not create folders, so they must exist before the first save; ones
    // already there are kept.
    std::filesystem::create_directories(folder / "candidate_images");
    std::filesystem::create_directories(folder / "app_logo");
    for (const auto& candidate : doc["candidates"].GetArray()) {
        // An entry without an integer id is passed over and the others are still drawn.
        if (!candidate.IsObject() || !candidate.HasMember("id") || !candidate["id"].IsInt()) continue;
        const int id = candidate["id"].GetInt();
        drawPortrait(id, folder / "candidate_images" / (std::to_string(id) + ".png"));
    }
    drawLogo(folder / "app_logo" / "Democratic.png");
    return 0;
}
