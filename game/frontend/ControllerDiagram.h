// The picture of the game controller with the names of the actions beside its
// buttons, in the current language. The layout of the controller is fixed, so the
// picture and its labels never change.
#pragma once

#include "engine/Ui/Nodes.h"
#include "engine/Ui/Visible.h"

#include <cstdint>
#include <memory>
#include <vector>

class ControllerDiagram
{
public:
    struct Label
    {
        const char* key;
        float x;
        float y;
        // Block alignment of the layout: 1 left edge at the anchor, 8 top edge, 4 bottom edge.
        uint32_t alignment;
    };
    static constexpr int kLabelCount = 9;
    static const Label kLabels[kLabelCount];
    static constexpr uint32_t kLabelColour = 0xFFE756;

    ControllerDiagram(Zentrel::Ui::Visible* parent, float x, float y);
    ControllerDiagram(const ControllerDiagram&) = delete;
    ControllerDiagram& operator=(const ControllerDiagram&) = delete;

    void draw();

    Zentrel::Ui::Visible& getNode() { return m_node; }
    const std::vector<std::shared_ptr<Zentrel::Ui::VisibleText>>& getLabels() const { return m_labels; }

private:
    Zentrel::Ui::Visible m_node;
    Zentrel::Ui::ImageRef m_picture;
    std::vector<std::shared_ptr<Zentrel::Ui::VisibleText>> m_labels;
};
