// A screen that does not change costs no drawing, yet every change reaches the screen: on the
// shipped data the idle title stops drawing and swapping, and draws again when the pointer moves,
// while a window shows with its tween, and when a window closes; at two frame lengths.
#include <gtest/gtest.h>

#include <string>

#include "core/Application.h"
#include "gui/windows/Window.h"
#include "playthrough_fixture.h"
#include "render/RenderDevice.h"
#include "support/render_device_access.h"

namespace {

using namespace playthrough;

long Presented() { return AppRenderDevice->GetFramesPresented(); }
long Skipped() { return AppRenderDevice->GetFramesSkipped(); }

// Runs frames until ten in a row were neither drawn nor swapped while no texture was decoding:
// a decode ending in wall time uploads its picture and makes a later frame draw.
void SettleIdle(GameDriver& d, const std::string& what) {
    long presented = Presented(), quiet = 0;
    d.WaitFor(
        [&] {
            const bool decoding = VCRenderDeviceTestAccess::DecodesInFlight(*AppRenderDevice) > 0;
            quiet = Presented() == presented && !decoding ? quiet + 1 : 0;
            presented = Presented();
            return quiet >= 10;
        },
        what + " comes to rest and stops drawing", 900);
}

class RedrawTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RedrawTest, IdleTitleSkipsFramesAndEveryChangeIsDrawn) {
    Scratch scratch;
    const fs::path start = MakeStartFolder(scratch.root / "start", "standard");
    GameDriver::frameMs = GetParam();
    EXPECT_EQ(RunGame(start, scratch.root,
                      [](GameDriver& d) {
                          d.WaitForLoading();
                          d.WaitForWindow("title");
                          SettleIdle(d, "the title");
                          const long presented = Presented(), skipped = Skipped();
                          d.Frames(30);
                          d.Expect(Presented() == presented && Skipped() == skipped + 30,
                                   "an idle title draws nothing for 30 frames");

                          d.MoveTo(300, 420);
                          d.Frames(1);
                          d.Expect(Presented() == presented + 1, "the frame after a pointer move is drawn");
                          SettleIdle(d, "the title after the move");

                          // The options window comes in: every frame of its show tween is drawn.
                          d.ClickControl("title", 2);
                          int animated = 0, drawn = 0;
                          for (int i = 0; i < 300; ++i) {
                              const long presented = Presented();
                              d.Frames(1);
                              VCWindow* options = d.Window("options");
                              if (options && options->IsAnimating()) {
                                  ++animated;
                                  if (Presented() > presented) ++drawn;
                              } else if (animated > 0) {
                                  break;
                              }
                          }
                          d.Expect(animated >= 3 && drawn == animated,
                                   "every frame of the show tween is drawn (" + std::to_string(drawn) + " of " +
                                       std::to_string(animated) + ")");
                          d.WaitForWindow("options");
                          SettleIdle(d, "the options window");

                          const long shown = Presented();
                          d.CloseBy("options", 4);
                          d.WaitForWindow("title");
                          d.Expect(Presented() > shown, "closing a window draws the title again");
                          SettleIdle(d, "the title again");
                          d.StopLoop();
                      }),
              0);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, RedrawTest, ::testing::Values(16u, 33u),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });

}  // namespace
