// Toggles and input fields: their values, events and focus, driven through the event system.
#include <gtest/gtest.h>

#include "UITestWorld.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UIImage.hpp"

using namespace Engine;
using UITest::UIWorld;

namespace {

// Each fixture builds one control at the centre of a UIWorld and registers listeners that append
// to a vector. The tests then drive the control with taps, queued text or direct setters, and
// compare its value, what it shows and the exact list of recorded events. Taps and typing go
// through the input queue and need a frame to take effect, while the setters act at once.
// Listeners are attached before a test body runs, so the vectors also show which changes stayed
// silent.
class ToggleTest : public ::testing::Test {
protected:
    ToggleTest() {
        SceneObject* o = ui.Element("Toggle", {0, 0}, {120, 120});
        o->AddComponent<UIImage>();
        toggle = o->AddComponent<Toggle>();
        SceneObject* markObject = ui.Element("Mark", {0, 0}, {80, 80}, o);
        mark = markObject->AddComponent<UIImage>();
        // The mark covers the toggle's centre, where the taps land. Taken out of raycasts, it
        // leaves the toggle's own image as the hit.
        mark->raycastTarget = false;
        toggle->graphic = mark;
        toggle->onValueChanged.AddListener([this](bool on) { values.push_back(on); });
    }
    UIWorld ui;
    Toggle* toggle = nullptr;
    UIImage* mark = nullptr;
    std::vector<bool> values;
};

TEST_F(ToggleTest, ClicksFlipTheValueAndRaiseTheEvent) {
    ASSERT_TRUE(toggle->GetIsOn());
    ui.Tap({540, 960});
    EXPECT_FALSE(toggle->GetIsOn());
    // The mark is hidden through its rendered alpha, 0 for off and 1 for on.
    EXPECT_EQ(mark->GetRendererColor().a, 0.0f);
    ui.Tap({540, 960});
    EXPECT_TRUE(toggle->GetIsOn());
    EXPECT_EQ(mark->GetRendererColor().a, 1.0f);
    EXPECT_EQ(values, (std::vector<bool>{false, true}));
    toggle->interactable = false;
    ui.Tap({540, 960});
    EXPECT_TRUE(toggle->GetIsOn());
}

TEST_F(ToggleTest, SettingTheValueRaisesOnlyOnChangeAndNotWithoutNotify) {
    // The toggle starts on, so this sets the value it already has and raises nothing.
    toggle->SetIsOn(true);
    EXPECT_TRUE(values.empty());
    toggle->SetIsOn(false);
    EXPECT_EQ(values, (std::vector<bool>{false}));
    // Leaves out the event but still updates the graphic, so mark and value agree.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->GetIsOn());
    EXPECT_EQ(mark->GetRendererColor().a, 1.0f);
    EXPECT_EQ(values, (std::vector<bool>{false}));
}

class InputFieldTest : public ::testing::Test {
protected:
    InputFieldTest() {
        SceneObject* o = ui.Element("Field", {0, 0}, {600, 100});
        o->AddComponent<UIImage>();
        field = o->AddComponent<InputField>();
        SceneObject* textObject = ui.Element("Text", {0, 0}, {580, 90}, o);
        label = textObject->AddComponent<Text>();
        label->raycastTarget = false;
        SceneObject* hintObject = ui.Element("Placeholder", {0, 0}, {580, 90}, o);
        hint = hintObject->AddComponent<Text>();
        // Label and hint both lie over the field, so neither may take the tap meant for it.
        hint->raycastTarget = false;
        hint->text = "Name...";
        field->textComponent = label;
        field->placeholder = hint;
        // The three events share one log, so the tests check their order as well as their
        // arguments.
        field->onValueChanged.AddListener([this](std::string s) { log.push_back("changed " + s); });
        field->onSubmit.AddListener([this](std::string s) { log.push_back("submit " + s); });
        field->onEndEdit.AddListener([this](std::string s) { log.push_back("end " + s); });
    }
    // Hands over the whole string in a single frame. The field reports one change per call, not
    // one per character: "!\b\b" is three edits but logs a single "changed Zo".
    void Type(const std::string& text) {
        ui.world.GetInput().QueueText(text);
        ui.world.Tick(UIWorld::kFrame);
    }
    UIWorld ui;
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> log;
    const glm::vec2 on{540, 960};
};

TEST_F(InputFieldTest, ATapFocusesAndTypingEditsTheText) {
    // Text that arrives without focus is dropped; the log at the end has no entry for it.
    Type("ignored");
    EXPECT_EQ(field->GetText(), "");
    ui.Tap(on);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(ui.world.GetInput().IsTextInputActive());
    // Focus alone leaves the hint visible; it goes once there is text.
    EXPECT_TRUE(hint->IsEnabled());
    Type("Zoé");
    Type("!\b\b");  // two backspaces take the '!' and the two-byte 'é'
    EXPECT_EQ(field->GetText(), "Zo");
    EXPECT_FALSE(hint->IsEnabled());
    EXPECT_EQ(label->text.substr(0, 2), "Zo");
    EXPECT_EQ(log, (std::vector<std::string>{"changed Zoé", "changed Zo"}));
}

TEST_F(InputFieldTest, ReturnSubmitsThenEndsTheEditing) {
    ui.Tap(on);
    // The newline submits and ends the editing within the same frame, so "more" is lost.
    Type("ok\nmore");
    EXPECT_EQ(log, (std::vector<std::string>{"changed ok", "submit ok", "end ok"}));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(ui.world.GetInput().IsTextInputActive());
    EXPECT_EQ(label->text, "ok");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditingAndEscapeRestoresTheText) {
    field->SetTextWithoutNotify("start");
    ui.Tap(on);
    Type("ed");
    // The field spans x 240..840 and y 910..1010, so this press misses it. Editing ends without a
    // submit.
    ui.Tap({100, 100});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"changed started", "end started"}));

    // The second session begins with "started", and that is what Escape brings back, not the
    // "start" set at the top.
    log.clear();
    ui.Tap(on);
    Type("X");
    ui.world.GetInput().QueueKeyUp(KeyCode::Escape);
    ui.world.Tick(UIWorld::kFrame);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "started");
    // Putting the old text back counts as a change, reported before the end of the editing.
    EXPECT_EQ(log, (std::vector<std::string>{"changed startedX", "changed started", "end started"}));
}

TEST_F(InputFieldTest, TheCharacterLimitHoldsForTypingAndSetting) {
    field->characterLimit = 3;
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abc");
    // Emptied first, because a field already holding three characters has no room for typing.
    field->SetText("");
    ui.Tap(on);
    Type("héllo");
    // The limit counts characters, not bytes: "hél" takes four bytes, and a limit of three bytes
    // would stop after "hé".
    EXPECT_EQ(field->GetText(), "hél");
}

}  // namespace
