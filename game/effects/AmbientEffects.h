// The entities of the ambient effects' placed-object records, built with the
// settings the entity factory gives them: bubbles (165), drips (164), pit mist (187),
// wind specks (157), a healing area's glitter (194), embers (189), snow (190) and
// sand (191).
#pragma once

class AutoStart;
class Drawable;
class World;

// The record's entity on the record's layer; null for another type or a layer the
// world lacks.
Drawable* createAmbientEffect(World& world, AutoStart& record);

// Registers createAmbientEffect as the entity factory's creator of those types.
void registerAmbientEffectCreators();
