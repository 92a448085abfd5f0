// The engine's two concrete controls: a button with a face image that follows its
// flags and a text label on top, and a static image.
#pragma once

#include "engine/Ui/Control.h"
#include "engine/Ui/Nodes.h"

namespace Zentrel::Ui
{

struct ButtonImages
{
    ImageSource* normal = nullptr;
    ImageSource* highlighted = nullptr;
    ImageSource* disabled = nullptr;
};

class Button : public Control
{
  public:
    Button(Process* process, Visible* visibleParent, const ButtonImages& images);
    Button(Control* parent, const ButtonImages& images);

    // Whether the point (root space) lies on the face image: left and bottom edges
    // inside, right and top edges outside.
    bool hitTest(float x, float y) override;
    // Shows the normal image, the disabled one when disabled, the highlighted one
    // when highlighted (highlighting wins); missing disabled or highlighted images
    // are passed over.
    void refreshImage();
    void update() { refreshImage(); }

    // The normal, highlighted and disabled references.
    const ImageRef* getImages() const { return m_images; }
    void setDisabledImage(ImageSource* image);
    void setText(const Text::Format& format) { m_label.setFormat(format); }
    void setTextAlpha(float alpha) { m_label.setAlpha(alpha); }
    VisibleImage& getFace() { return m_face; }
    VisibleText& getLabel() { return m_label; }

  private:
    void init(Visible* visibleParent, const ButtonImages& images);

    Process::Node m_updateNode;
    VisibleImage m_face;
    ImageRef m_images[3];
    VisibleText m_label;
};

class StaticImage : public Control
{
  public:
    StaticImage(Process* process, Visible* visibleParent, ImageSource* image, const Transform& transform);
    StaticImage(Control* parent, ImageSource* image, const Transform& transform);

    void setFlip(uint32_t flags) { m_image.setFlip(flags); }
    void setAlpha(float alpha) { m_image.setAlpha(alpha); }
    VisibleImage& getImageNode() { return m_image; }

  private:
    VisibleImage m_image;
};

} // namespace Zentrel::Ui
