// A fish that bites what comes near it in the water: the small fish it meets there
// ask it to. The biting fish and the bitten ones live in sibling bands, so they meet
// here.
#pragma once

class BaitTaker
{
public:
    virtual ~BaitTaker() = default;
    // It bites, unless it cannot now (dying).
    virtual bool takeBait() = 0;
};
