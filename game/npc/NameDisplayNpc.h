// An invisible character whose routine announces an area the first time the heroine
// arrives: its step 3 names the area, and the area's name fades in over the game
// view as a title card, holds and fades out; a cutscene cuts it short.
#pragma once

#include "engine/Core/Process.h"
#include "game/npc/GenericNpc.h"

#include <cstdint>
#include <memory>

class TitleCard;

class NameDisplayNpc : public GenericNpc
{
  public:
    // The Collidable states of the card.
    enum CardState : int32_t
    {
        kCardIdle = 0,
        kCardFadeIn = 9,
        kCardHold = 10,
        kCardFadeOut = 11,
    };
    static constexpr uint8_t kFirstArea = 180;
    static constexpr uint8_t kLastArea = 202;
    static constexpr int32_t kHoldTicks = 60;
    static constexpr float kFadeInStep = 0.025f;
    static constexpr float kFadeOutStep = 1.0f / 60.0f;
    static constexpr float kFastFadeOutStep = 0.05f;

    struct Area
    {
        uint8_t id;
        // Set once the area is announced.
        uint8_t storyFlag;
        // Story flags that must be set and clear as well; 0 for none.
        uint8_t needsSet;
        uint8_t needsClear;
        uint8_t key;
    };
    static const Area kAreas[23];
    static const char* const kAreaKeys[22];
    // The area's row, or null for an id outside 180 to 202.
    static const Area* findArea(uint8_t id);

    NameDisplayNpc(Plane* plane, Position position, AutoStart* record);
    // Takes its card back from the World and deletes it.
    ~NameDisplayNpc() override;

    // The card of the area, when the current save slot has not announced it yet.
    void showAreaName(uint8_t id) override;
    // Once per World frame: the card's fade in, hold and fade out.
    void cardTick();

    static void registerCreator();

    TitleCard* getCard() const { return titleCard.get(); }
    int32_t holdTicks = 0;
    float fade = 0.0f;
    uint8_t fastFade = 0;
    uint8_t forcedOut = 0;
    uint8_t active = 0;

  private:
    // Deletes the card; the World's slot is emptied only while it shows this card.
    void dropCard();

    Zentrel::Process::Node tickNode;
    std::unique_ptr<TitleCard> titleCard;
};
