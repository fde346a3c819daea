#pragma once
// Pictures by name for the question screen and its frame: a frame of a loaded sprite sheet
// when one has that name, otherwise the image file found through the search paths. A
// picture found nowhere gives nullptr (the engine logs it) and callers leave it out, so a
// missing asset costs a picture, never the screen.

#include <string>

namespace engine {
class Sprite;
}

namespace caucora::pictures {

engine::Sprite* create(const std::string& name);
// Shows `name` on an existing sprite; false (sprite unchanged) when it is found nowhere.
bool show(engine::Sprite* sprite, const std::string& name);

}  // namespace caucora::pictures
