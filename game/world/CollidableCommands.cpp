// The ring of scripted commands and the base states that run them: 3 wait, 4 walk
// or run to an x, 5 play an animation to its end.
#include "game/world/Collidable.h"

#include <algorithm>

uint32_t Collidable::queueCommand(int32_t kind, float x, float y, int32_t argument, Zentrel::Render::Anim* anim,
                                  uint32_t d0, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4)
{
    // Normalised, as commandIndex is public and may hold any value.
    commandIndex %= kCommandCount;
    // Tested before the write: only an idle ring makes the new command current and starts it.
    const bool idle = isCommandQueueEmpty();
    uint32_t slot = commandIndex;
    if (commands[slot].kind != kCommandEmpty)
    {
        // The next free slot in ring order; the current one when all are taken.
        for (uint32_t step = 1; step <= kCommandCount; ++step)
        {
            slot = (commandIndex + step) % kCommandCount;
            if (commands[slot].kind == kCommandEmpty)
                break;
        }
    }
    if (idle)
        commandIndex = slot;
    ScriptCommand& command = commands[slot];
    command.kind = kind;
    command.x = x;
    command.y = y;
    command.argument = argument;
    command.anim = Zentrel::IntrusivePtr<Zentrel::Render::Anim>(anim);
    const uint32_t data[5] = {d0, d1, d2, d3, d4};
    std::copy(std::begin(data), std::end(data), command.data);
    // A command that finishes at once, such as a facing change, is cleared, so the ring stays
    // idle.
    if (idle && !startCommand())
        command.kind = kCommandEmpty;
    return slot;
}

bool Collidable::isCommandQueueEmpty() const
{
    return std::all_of(commands.begin(), commands.end(),
                       [](const ScriptCommand& c) { return c.kind == kCommandEmpty; });
}

bool Collidable::startCommand()
{
    commandIndex %= kCommandCount;
    const ScriptCommand& command = commands[commandIndex];
    AnimSequencer& sequencer = getAnimSequencer();
    // The scripted states are entered afresh for every command, so that a walk
    // after a walk starts from where the object stands.
    switch (command.kind)
    {
    // An empty current slot means wait; updateScript never ends a wait on an empty slot.
    case kCommandEmpty:
    case kCommandWait:
        setState(kStateScriptWait, true);
        return true;
    case kCommandWalk:
    case kCommandRun:
        setState(kStateScriptWalk, true);
        return true;
    // Facing commands end at once and return false, so the caller moves on.
    case kCommandFaceRight:
        setFacing(1.0f);
        return false;
    case kCommandFaceLeft:
        setFacing(-1.0f);
        return false;
    case kCommandTurnAround:
        turnAround();
        return false;
    case kCommandFaceToward:
        faceToward(command.x, false);
        return false;
    case kCommandPlayToEnd:
        sequencer.setState(-1, 0);
        setState(kStateScriptAnim, true);
        return true;
    case kCommandSetState:
        setState(command.argument, false);
        return true;
    case kCommandPlayAnimState:
        sequencer.setState(command.argument, 0);
        setState(kStateScriptAnim, true);
        return true;
    case kCommandRemove:
        remove();
        return true;
    case kCommandSetStateOrInitial:
        setState(command.argument == -1 ? kStateInitial : command.argument, false);
        return true;
    default: // 8 and unknown kinds do nothing and stay current
        return true;
    }
}

void Collidable::advanceCommands()
{
    for (;;)
    {
        // Ends with a wait at the latest: each pass empties a slot, and starting an empty slot
        // returns true.
        commands[commandIndex % kCommandCount].kind = kCommandEmpty;
        commandIndex = (commandIndex + 1) % kCommandCount;
        if (startCommand())
            return;
        // After each instant command the state goes back to the initial one, unforced.
        setState(kStateInitial, false);
    }
}

void Collidable::InitState()
{
    const ScriptCommand& command = getCurrentCommand();
    AnimSequencer& sequencer = getAnimSequencer();
    switch (state)
    {
    case kStateScriptWait:
        sequencer.requestState(0, 0);
        break;
    case kStateScriptWalk:
        if (command.kind == kCommandWalk)
            sequencer.requestState(2, 0);
        else if (sequencer.getState() != 3)
            sequencer.requestState(3, 0);
        else
            sequencer.setState(3, sequencer.getFrameInSegment());
        faceToward(command.x, false);
        // The start x lets updateScript tell when the walk has reached or passed its target.
        walkStart = getPosition();
        break;
    case kStateScriptAnim:
        if (command.kind == kCommandPlayToEnd)
            sequencer.requestState(-1, 0);
        break;
    default:
        break;
    }
}

void Collidable::updateScript()
{
    ScriptCommand& command = commands[commandIndex % kCommandCount];
    switch (state)
    {
    case kStateScriptWait:
        // The argument counts ticks: 3 advances on the third tick; below 1 the wait never ends by
        // itself.
        if (command.kind == kCommandEmpty || command.argument < 1)
            return;
        if (--command.argument == 0)
            advanceCommands();
        return;
    case kStateScriptWalk:
    {
        const float x = command.x;
        const float px = getPosition().x;
        const float startX = walkStart.x;
        // Steers only while the target still lies beyond, seen from both start and current x.
        const bool ahead = (px < x && startX < x) || (x < px && x < startX);
        if (ahead)
        {
            const float speed = command.kind == kCommandWalk ? scriptWalkSpeed : scriptRunSpeed;
            steerVelocityX(speed == 0.0f ? 0.0f : getFacing() * speed);
        }
        // Arrival includes overshoot: start 0, target 10, x 10.2 puts 10 inside [0, 10.2], so it
        // snaps to (10, command.y) and stops. A target equal to the start arrives at once.
        if (std::min(startX, px) <= x && x <= std::max(startX, px))
        {
            setPosition({x, command.y});
            setVelocityXY(0.0f, 0.0f);
            advanceCommands();
        }
        return;
    }
    case kStateScriptAnim:
        // Ends when the sequencer reports its animation finished.
        if (getAnimSequencer().isFinished())
            advanceCommands();
        return;
    default:
        return;
    }
}
