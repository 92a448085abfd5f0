// What the world draws over its layers while a boss or area title is shown.
#pragma once

#include <memory>

namespace Zentrel::Render
{
class Camera2;
}

// A boss title card, drawn by the world over its layers while set.
class TitleCard
{
public:
    // Makes the card of a title key; the boss band, which draws the cards, installs it.
    using Maker = std::unique_ptr<TitleCard> (*)(const char* key);

    virtual ~TitleCard() = default;
    virtual void draw(const Zentrel::Render::Camera2& camera) = 0;
    // The alphas of the name line and of the description line.
    virtual void setAlphas(float name, float description) = 0;

    static void setMaker(Maker maker);
    // The card of the key; null while no maker is installed.
    static std::unique_ptr<TitleCard> make(const char* key);
};
