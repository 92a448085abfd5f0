// The pictures of the options menu and the key binding menu: the selector box with
// its lit arrows, the slider's track and knob, the controller drawn for the labels
// of the actions, and the two textures of the key binding rows. Each function
// returns the bytes of its file.
#pragma once

#include <cstdint>
#include <vector>

namespace sample_data
{

using Bytes = std::vector<uint8_t>;

enum class SelectorLook
{
    Box,       // "Options_switchbutton": 560 x 80, centred
    LeftLit,   // "Options_switchbutton_Left_HL": the left arrow lit, over the box
    RightLit,  // "Options_switchbutton_Right_HL"
};
Bytes selectorBox(SelectorLook look);
// "Options_slider": 500 x 20; "Options_slider_switch": 40 x 60; both centred.
Bytes sliderTrack();
Bytes sliderKnob();
// "Controls_01": 600 x 500, centred, its buttons where the diagram's labels point.
Bytes controllerPicture();
// "Configure_LabelFrame" and "Configure_ButtonFrame": 128 x 128 textures.
Bytes rowLabelFrameTexture();
Bytes rowKeyFrameTexture();

} // namespace sample_data
