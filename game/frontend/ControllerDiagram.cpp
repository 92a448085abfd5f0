/*
 * Builds the controller picture and its labels once, at construction. Each entry of the label
 * table is looked up in the game text, laid out in the tiny UI font and attached as a text child
 * of the diagram's node at its offset, and the node's draw delegate paints the picture under the
 * node's world transform.
 */
#include "game/frontend/ControllerDiagram.h"

#include "game/app/Text.h"
#include "game/widgets/UiResources.h"

using Zentrel::Ui::Transform;

// Each row is the text key, the anchor's x and y relative to the picture, and the block alignment;
// the right-hand labels use 1, so their text starts at the anchor and runs away from the picture.
const ControllerDiagram::Label ControllerDiagram::kLabels[kLabelCount] = {
    {"control_movement", -244.0f, -45.0f, 4}, {"control_shoot", 246.0f, 38.0f, 1},
    {"control_jump", 246.0f, -11.0f, 1},      {"control_attack", 246.0f, 130.0f, 1},
    {"control_scimitar", -267.0f, 242.0f, 8}, {"control_lamp", 246.0f, 82.0f, 1},
    {"control_hat", 66.0f, 245.0f, 8},        {"control_submenu", -130.0f, -235.0f, 4},
    {"control_pause", -68.0f, -181.0f, 4},
};

ControllerDiagram::ControllerDiagram(Zentrel::Ui::Visible* parent, float x, float y)
    : m_node(parent, Zentrel::makeDelegate<&ControllerDiagram::draw>(this)),
      m_picture(loadUiImage("Controls_01.image"))
{
    m_node.setPosition(x, y);
    const Zentrel::Text::FontRef font = loadFont("UiTiny.font");
    for (const Label& label : kLabels)
    {
        Zentrel::Text::Format format;
        Zentrel::Text::layoutText(Text::getString(label.key), -1, -1, font.get(), 0, -1, 0, label.alignment, format);
        auto text = std::make_shared<Zentrel::Ui::VisibleText>(&m_node, format,
                                                               Transform::translation(label.x, label.y));
        text->setColour(kLabelColour);
        text->setOutline(0, 0);
        m_labels.push_back(std::move(text));
    }
}

void ControllerDiagram::draw()
{
    Transform world;
    m_node.getWorldTransform(world);
    // White tint and full alpha, so the picture appears with its own colours.
    m_picture->draw(world, 0xFFFFFF, 255, 0);
}
