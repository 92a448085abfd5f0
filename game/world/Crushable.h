// A body that a closing gate can crush: the gate marks how it was caught before it
// kills it. The gates and the blocks live in sibling bands, so they meet here.
#pragma once

class Crushable
{
public:
    virtual ~Crushable() = default;
    // Caught at all; caught with the gate's edge above its middle; above its top.
    virtual void setCrushFlags(bool caught, bool belowMiddle, bool belowTop) = 0;
};
