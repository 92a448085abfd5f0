// The looping whoosh of the turning scenery, played by the World at a place.
#pragma once

class Plane;

// Sound 9 of the ambient table, looped, positional, range 0.1, pitch |speed| x 0.29.
void addSceneryWhoosh(Plane* plane, float x, float y, float speed);
