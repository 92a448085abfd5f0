// A barrier that opens and closes with switches. A vertical gate is two tiles wide
// and four tall and rises three and a half tiles to open; it blocks by writing block
// cells over its place, keeping the codes they held and giving them back one row at a
// time, from the bottom, as it rises past them. It follows one switch, or up to four
// that must all be on; it may be inverted, or in toggle mode flip whenever any of its
// switches changes. GateHorz, the horizontal gate, follows the same rules and slides
// sideways instead.
#pragma once

#include "engine/Core/Process.h"
#include "game/world/DungeonCollidable.h"
#include "game/world/EntityTypes.h"

#include <array>
#include <cstdint>

class Gate : public DungeonCollidable
{
public:
    static constexpr int16_t kEntityType = kEntityType_Gate;
    static constexpr const char* kAnimFile = "Gate.anim";
    static constexpr const char* kOpenSound = "break_rubble";
    static constexpr int32_t kOpenPriority = 25;
    static constexpr float kSortKey = 6599.0f;
    static constexpr float kDrawRadius = 4.0f;
    static constexpr float kTravelSpeed = 0.1f;
    static constexpr float kRise = 3.5f;
    // States: open or opening, closed, closing.
    static constexpr int32_t kStateOpen = 9;
    static constexpr int32_t kStateClosed = 10;
    static constexpr int32_t kStateClosing = 11;
    // Anim states.
    static constexpr int32_t kAnimIdle = 0;
    static constexpr int32_t kAnimActive = 4;
    static constexpr int32_t kAnimOpen = 5;
    static constexpr int32_t kAnimShut = 6;

    // Record: p0 to p3 the switch ids (a multi-switch gate when p1, p2 or p3 is set),
    // group inverted when set, p4 toggle mode when set.
    Gate(Plane* plane, float x, float y, AutoStart* record);
    ~Gate() override;

    // 9: "Active" while rising, else "Open"; 10: "Idle"; 11: "Shut", back at the closed
    // place, its cells blocked again.
    void InitState() override;

    // A multi-switch gate whose every non-zero id is on; false for a single-switch gate.
    bool allSwitchesOn() const;
    // What opens the gate before inversion: all its switches, or its one switch.
    bool condition() const;
    // The gate is to be open: the condition, inverted when the gate is.
    bool wantsOpen() const;
    // Keeps the switches' states for toggle mode.
    void rememberSwitches();
    // One of its switches differs from what was kept.
    bool switchesChanged() const;

    // Saves the codes of the cells that are free and blocks every cell.
    void stampTiles();

    bool isRising() const { return rising != 0; }
    bool isInverted() const { return inverted != 0; }
    bool isMulti() const { return multi != 0; }
    bool isToggleMode() const { return toggleMode != 0; }
    float getTravel() const { return current; }
    float getClosedPlace() const { return closed; }
    float getOpenPlace() const { return open; }
    // The code the cell held before the gate blocked it.
    int32_t getSavedCode(int32_t column, int32_t row) const { return saved[size_t(column)][size_t(row)]; }
    // The map cell of the gate's cell (column, row).
    int32_t cellColumn(int32_t column) const;
    int32_t cellRow(int32_t row) const;
    int32_t getColumns() const { return columns; }
    int32_t getRows() const { return rows; }

    // 0 "Idle", 4 "Active", 5 "Open", 6 "Shut", each once; others build nothing.
    void animStateFactory(AnimSequencer* sequencer, int32_t state);

    static void registerCreator();

protected:
    // The horizontal gate's form: its anim and cell grid.
    Gate(Plane* plane, float x, float y, AutoStart* record, int16_t type, const char* animFile, int32_t columnCount,
         int32_t rowCount);

    // Whether a new gate starts open.
    virtual bool startsOpen() const { return wantsOpen(); }
    // Closed: the horizontal gate, not inverted, stamps every frame.
    virtual void holdClosed() {}
    // One step of the opening travel; true when it reached the open place.
    virtual bool travel();
    // Frees the cells the travel has passed.
    virtual void giveBack();
    // Entering the closing state: the horizontal gate smashes what it closes on.
    virtual void beforeClosing() {}
    // First place of the cell grid in the map.
    virtual int32_t firstColumn() const;
    virtual int32_t firstRow() const;

    // Gives the cells of the grid line (a column when columnWise, else a row) their
    // codes back.
    void freeLine(int32_t line, bool columnWise);
    void setPlaces(float closedPlace, float openPlace);
    void finishConstruction();

    std::array<uint32_t, 4> switchIds{};
    uint8_t multi = 0;
    std::array<std::array<int32_t, 4>, 4> saved{};
    // Cells the gate does not block: their codes are taken again by the next stamp.
    std::array<std::array<uint8_t, 4>, 4> cellFree{};
    std::array<uint8_t, 4> givenBack{};
    float closed = 0.0f;
    float open = 0.0f;
    float current = 0.0f;
    uint8_t rising = 0;
    uint8_t toggleMode = 0;
    uint8_t remembered = 0;
    uint8_t inverted = 0;
    int32_t columns = 2;
    int32_t rows = 4;

private:
    void tick();
    void clearSaved();

    Zentrel::Process::Node m_gateTick;
};
