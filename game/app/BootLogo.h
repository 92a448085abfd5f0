// The boot logo sequence: the volumes every later screen relies on are set up while
// the maker's splash plays. Start-up runs it once; the front end again after its
// unlock screens.
#pragma once

#include <cstdint>

class AppContext;

void showBootLogo(AppContext& app);
// The maker's splash: an anim whose every frame shows for two display frames over a
// background colour of its own ("pv25logo_colors.bin", 3 bytes per frame), with a
// jingle; the start button cuts it short once it has been fully visible for more than
// 60 frames. Called by showBootLogo.
void playMakerSplash(AppContext& app);

// The background colour of an anim frame from the colour file's bytes at the offset:
// 0xRRGGBB, black where the file ends early.
uint32_t splashColourAt(const uint8_t* colours, uint32_t size, uint32_t offset);
