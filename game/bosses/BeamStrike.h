// The hit of a boss's beam on the heroine, shared by the beams that test her hurt box
// themselves instead of through the hit list's attack boxes.
#pragma once

class Collidable;
class Tavessa;

// The beam's own attack reaches her only while she can be hurt by enemies (touch-mask
// bit 0x4) and is in the hit list; each hit takes a new attack id. True when it did.
bool strikeHeroine(Collidable& beam, Tavessa& heroine);
