/*
 * Renders a dialog that darkens its background and samples one corner pixel while the dialog
 * fades, so the fade is checked by what reaches the screen. The fixture puts a 100 ms fade time in
 * place before any dialog exists. The test then steps one dialog through both fades and draws a
 * frame after each step.
 */
#include "source/dialogs/DialogVarnel5.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Graphics.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::SmartPtr;
using Varnel5::DialogVarnel5;

namespace {

constexpr int WIDTH = 40;
constexpr int HEIGHT = 24;

class DialogVarnel5Display : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    void SetUp() override
    {
        RendererDisplay::SetUp();
        Orv2::BasicProperties::CreateInstance();
        SmartPtr<Orv2::PropertyValue> const fadeTime(
            new Orv2::PropertyValue("DIALOG_FADE_TIME", "Integer", std::string("100")));
        Orv2::ObjectFactory::Instance()->CreateObject(fadeTime);
    }
    void TearDown() override
    {
        Orv2::BasicProperties::RemoveInstance();
        RendererDisplay::TearDown();
    }

    /// What remains of the white screen's red at a corner far from the dialog.
    unsigned int Backdrop(DialogVarnel5* dialog)
    {
        std::vector<unsigned int> const pixels =
            DrawFrame([&](Orv2::Graphics& graphics) { dialog->Render(&graphics); }, 0xFFFFFFFFu);
        return At(pixels, WIDTH - 1, HEIGHT - 1) >> 16 & 0xFFu;
    }
};

} // namespace

TEST_F(DialogVarnel5Display, TheDarkeningFadesInAndOutWithTheDialog)
{
    SmartPtr<Orv2::PropertyNode> const description(new Orv2::PropertyNode("dialog", "DialogVarnel5"));
    description->InsertProperty(new Orv2::PropertyValue("dodarkenbackground", std::string("true"), true));
    SmartPtr<DialogVarnel5> const dialog(new DialogVarnel5(description));
    dialog->OnActivate();

    // Red is 255 * (1 - 0.5 * alpha): 50 ms of the 100 ms fade give alpha 0.5 and about 191
    // (0xBF), the full fade gives 127.5, listed as 0x80. Each ms is a further step, not a running
    // total.
    const struct {
        bool show;
        int ms;
        unsigned int red;
    } phases[] = {
        {true, 0, 0xFF}, {true, 50, 0xBF}, {true, 50, 0x80}, // half black, times the dialog's alpha
        {false, 50, 0xBF}, {false, 50, 0xFF},
    };
    dialog->CreateStandardShowAnimation();
    for (auto const& phase : phases) {
        SCOPED_TRACE(testing::Message() << (phase.show ? "fade-in" : "fade-out") << " +" << phase.ms << " ms");
        // Shown, the dialog takes input again: the fade-out starts there.
        if (!phase.show && dialog->IsInputListenerActive())
            dialog->CreateStandardHideAnimation();
        // The first row is drawn before any tick, when alpha must already be 0.
        if (phase.ms > 0)
            dialog->TickUpdate(phase.ms);
        EXPECT_NEAR(static_cast<int>(Backdrop(dialog)), static_cast<int>(phase.red), 2);
    }
}
