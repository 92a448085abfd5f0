// The steel grates of an ambush area. Hidden until an ambush starts (the player part
// raises its flag when the heroine enters an area not yet cleared), they then appear
// and slam shut, blocking their cells with the block code; when the ambush is over
// they open, free their cells, stay visible and start the player part's post-ambush
// countdown, at whose end the area's chests show.
//
// AmbushDoor is the vertical grate, two columns of four cells, which keeps its cells
// as they should be every frame; AmbushDoorHorz the horizontal one (three columns of
// two cells), which writes them only when it closes and opens. No record parameter
// is read.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"

#include <cstdint>

class AmbushDoor : public DungeonCollidable
{
public:
    enum State : int32_t
    {
        kStateClosed = 9,
        kStateClosing = 10,
        kStateOpening = 11,
        kStateOpen = 12,
    };
    enum AnimState : int32_t
    {
        kAnimClosed = 4,
        kAnimClosing = 5,
        kAnimOpening = 6,
        kAnimOpen = 7,
    };
    enum Event : uint32_t
    {
        kEventSlam = 0,
        kEventSettle = 1,
        kEventRelease = 2,
    };
    static constexpr const char* kSlamSound = "steel_grate_slam";
    static constexpr const char* kReleaseSound = "steel_gate_release";
    static constexpr const char* kOpenSound = "treasure_chest_unlock";
    static constexpr uint8_t kPostAmbushFrames = 25;

    AmbushDoor(Plane* plane, float x, float y, AutoStart* record);
    ~AmbushDoor() override;

    void InitState() override;
    void animStateFactory(AnimSequencer* sequencer, int32_t animState);
    // The slams of the closing and the release of the opening.
    void onAnimEvent(uint32_t id, uint32_t argument);
    // The block code into the blocked cells.
    void stampTiles();
    // The blocked cells emptied.
    void clearTiles();

    static void registerCreator();

    // What sets the two grates apart.
    struct Form
    {
        int16_t entityType;
        const char* className;
        const char* animFile;
        float depth;
        // The clips of anim states 4 to 7.
        const char* clips[4];
        // The cells: columns from trunc(x + xShift) + firstColumn, rows from
        // trunc(y + yShift).
        float xShift;
        int32_t firstColumn;
        int32_t columns;
        float yShift;
        int32_t rows;
        // The cells are written again every frame while open or closed.
        bool keepsCells;
    };

protected:
    AmbushDoor(Plane* plane, float x, float y, AutoStart* record, const Form& form);

private:
    void tick();
    void fillCells(uint8_t code);
    // The player part's ambush is on.
    bool ambushActive() const;

    const Form& form;
    Zentrel::Process::Node m_doorTick;
};

class AmbushDoorHorz : public AmbushDoor
{
public:
    AmbushDoorHorz(Plane* plane, float x, float y, AutoStart* record);

    static void registerCreator();
};
