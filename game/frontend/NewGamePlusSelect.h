// The New Game Plus question before a file's intro: "Activate_NewGamePlus" with a
// yes and a no answer (no Back). The answer switches New Game Plus (the mode the save
// data calls pirate mode) on or off for the current file.
#pragma once

#include "engine/Core/Process.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Nodes.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/MenuWidgets.h"
#include "game/widgets/SelectionBracket.h"

#include <array>
#include <cstdint>
#include <memory>

class AppContext;

class NewGamePlusSelectDialog : public Dialog
{
public:
    static constexpr int32_t kYes = 0;
    static constexpr int32_t kNo = 1;
    static constexpr float kPromptY = 32.0f;
    static constexpr int32_t kPromptWidth = 200;
    // The bracket's spring: 32000 units/s², at most 25 x the distance a second.
    static constexpr float kAcceleration = 32000.0f;
    static constexpr float kSpeedPerUnit = 25.0f;
    // Top-right, top-left, bottom-right, bottom-left.
    static constexpr uint32_t kCornerFlips[4] = {3, 2, 1, 0};

    explicit NewGamePlusSelectDialog(AppContext& app);
    ~NewGamePlusSelectDialog() override;

    void update();

    Zentrel::Ui::Button& getButton(int32_t id) const { return id == kYes ? *m_yesButton : *m_noButton; }
    Zentrel::Ui::StaticImage& getCorner(int index) const { return *m_corners[size_t(index)]; }
    const Zentrel::Ui::VisibleText& getPrompt() const { return m_prompt; }
    float getBracketY() const { return m_bracket.y; }
    float getBracketTargetY() const { return m_bracket.targetY; }

private:
    Zentrel::Process::Node m_node;
    ButtonPtr m_yesButton;
    ButtonPtr m_noButton;
    Zentrel::Ui::VisibleText m_prompt;
    std::array<std::unique_ptr<Zentrel::Ui::StaticImage>, 4> m_corners;
    // Only its y moves: x and its target stay 0.
    Spring2 m_bracket;
};

// Asks the question and stores the answer in the current slot; returns 0.
int32_t RunNewGamePlusSelect(AppContext& app);
