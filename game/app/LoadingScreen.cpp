/*
 * Builds the loading screen from its XML layout and then, each frame, ticks the animation and the
 * fade bots, moves through the splash images on a timer and, once every splash is gone and the job
 * has returned, hands update and drawing to the window manager. The splash quads and the
 * one-colour back texture are made in the constructor and released in the destructor. IsFinished
 * depends on the job's exit code, read through HasJobReturned, and on the splash index, which
 * Update, SkipSplash and FadeOutSplash move forward.
 */
#include "app/LoadingScreen.h"

#include <pugixml.hpp>

#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/FileSystem.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"
#include "core/StringUtils.h"
#include "core/Thread.h"
#include "gui/animation/BotColor.h"
#include "gui/windows/WindowManager.h"
#include "render/HotSpot.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"

namespace {

// The first loading update of the process does nothing.
bool gFirstUpdateDone = false;

// The target colour handed to every splash's fade bot.
constexpr uint32_t kFadeGoal = 0x00FFFFFF;

}  // namespace

// ---------------------------------------------------------------- layout

gcLoadingScreen::gcLoadingScreen(JobFunction job) : VC_LOADER(job) {
    pugi::xml_document* document = AppRepository ? AppRepository->GetXml(kLayoutName) : nullptr;
    CheckXmlLoaded(document, kLayoutName);
    pugi::xml_node root = document->document_element();
    m_background.LoadXml(root.child("background"));
    m_logo.LoadXml(root.child("logo"));
    m_animation.LoadXml(root.child("animation"));
    pugi::xml_node splashes = root.child("splashes");
    if (pugi::xml_attribute a = splashes.attribute("time_per_splash")) m_timePerSplash = StringToFloat(a.value());
    if (pugi::xml_attribute a = splashes.attribute("time_fade")) m_fadeTime = StringToFloat(a.value());
    if (pugi::xml_attribute a = splashes.attribute("back_color"); a && AppRenderDevice) {
        VS_COLOR colour;
        colour.Parse(a.value());
        // A 2×2 texture of one colour, stretched over the screen, is the plain ground drawn under
        // the splashes; without the attribute or a render device there is none, and Draw leaves it
        // out.
        m_backTexture = AppRenderDevice->CreateTexture(2, 2);
        if (m_backTexture) {
            const uint32_t argb = colour.ToARGB();
            const uint32_t pixels[4] = {argb, argb, argb, argb};
            m_backTexture->UploadPixels(pixels);
            // Without an application the size falls back to 1024×768, and the quad is placed at
            // half the width and height, (512, 384) for that size.
            const int32_t width = ApplicationInstance ? ApplicationInstance->width : 1024;
            const int32_t height = ApplicationInstance ? ApplicationInstance->height : 768;
            m_backColor.BindTexture(m_backTexture);
            m_backColor.SetSizeWH(static_cast<float>(width), static_cast<float>(height));
            m_backColor.SetPosition(static_cast<float>(width / 2), static_cast<float>(height / 2), 0.0f);
        }
    }
    // Only element children become splashes, in document order, which is the order in which they
    // are shown and dismissed.
    for (pugi::xml_node node : splashes.children())
        if (node.type() == pugi::node_element) ReadSplash(node);
    AppRepository->Release(kLayoutName);
}

void gcLoadingScreen::ReadSplash(const pugi::xml_node& node) {
    const std::string file = node.child_value("FILE");
    // The FILE text is joined straight onto the data folder, with no separator added.
    const std::string path = (AppRepository ? AppRepository->GetDataFolder() : std::string()) + file;
    // A missing splash is left out; anything else in its place is named by the loading.
    if (file.empty() || GetFileKind(path) == FILE_KIND_MISSING || !AppRenderDevice) return;
    VS_TEXTUREINFO* texture = AppRenderDevice->LoadTexture(path);
    // An image that does not decode comes back as the default texture: left out like a missing one.
    if (!texture || texture == AppRenderDevice->GetDefaultTextureInfo()) return;
    // m_splashes owns the quad, and the destructor deletes it.
    auto* quad = new VCTexturedQuad(texture, nullptr);
    if (pugi::xml_node pos = node.child("POS")) {
        VS_POINTf point;
        point.Parse(pos.child_value());
        quad->SetPosition(point.x, point.y, 0.0f);
    }
    // Only the presence of HOT_SPOT matters; its content is not read.
    if (node.child("HOT_SPOT")) quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
    m_splashes.push_back(quad);
}

gcLoadingScreen::~gcLoadingScreen() {
    StopJob();
    if (AppRenderDevice) {
        if (m_backTexture) AppRenderDevice->ReleaseTexture(m_backTexture);
        // Splash textures are released while their quads still exist, since each texture is
        // reached through its quad.
        for (VCTexturedQuad* splash : m_splashes) AppRenderDevice->ReleaseTexture(splash->texture);
    }
    // Rebinding points the colour sprite at the default texture instead of the one released above.
    m_backColor.BindTexture(DefaultTexture());
    m_backTexture = nullptr;
    m_bots.Clear();
    for (VCTexturedQuad* splash : m_splashes) delete splash;
    m_splashes.clear();
}

void gcLoadingScreen::LoadSprites() {
    m_background.Restore();
    m_logo.Restore();
    m_animation.Restore();
}

void gcLoadingScreen::ReleaseSprites() {
    m_background.Release();
    m_logo.Release();
    m_animation.Release();
}

// ---------------------------------------------------------------- the job

void gcLoadingScreen::Start() {
    VC_LOADER::Start();
    m_animation.Play();
}

bool gcLoadingScreen::HasJobReturned() const {
    const int32_t code = GetExitCode();
    // An exit code of 0 counts as not returned, just like the still-active code.
    return code != 0 && code != static_cast<int32_t>(VCThread::kStillActive);
}

bool gcLoadingScreen::IsFinished() {
    if (m_finished) return true;
    if (!HasJobReturned()) return false;
    // A negative exit code finishes at once; otherwise progress must pass 99 and every splash must
    // be dismissed, so a job that has returned still waits for the splash row.
    if (GetExitCode() < 0 || (GetProgress() > 99 && AllSplashesDismissed())) m_finished = true;
    return m_finished;
}

// ---------------------------------------------------------------- per frame

void gcLoadingScreen::Update() {
    // The flag is global to the process, so only the first loading screen ever built skips a
    // frame.
    if (!gFirstUpdateDone) {
        gFirstUpdateDone = true;
        return;
    }
    m_animation.Tick();
    m_bots.Tick();
    if (!AllSplashesDismissed()) {
        // With the default of 2 seconds per splash at 60 frames a second, the current splash
        // starts fading after about 120 frames, and the timer starts again from zero for the next
        // one.
        m_splashTimer += FrameDeltaSeconds;
        if (m_splashTimer >= m_timePerSplash) {
            m_splashTimer = 0.0f;
            FadeOutSplash();
            ++m_splashIndex;
        }
    }
    // The windows are the job's until it has returned.
    if (AllSplashesDismissed() && HasJobReturned())
        if (VCWindowManager* windows = gcGameGlobals::GetWindowManager()) windows->Update();
}

void gcLoadingScreen::Draw() {
    if (AllSplashesDismissed() && HasJobReturned()) {
        if (VCWindowManager* windows = gcGameGlobals::GetWindowManager()) windows->Draw();
        gcGameGlobals::DrawLetterboxEars();
    }
    m_background.Draw();
    m_logo.Draw();
    m_animation.Draw();
    // Drawing runs from last to first, so the first splash not yet dismissed lies on top and the
    // next one shows through as it fades.
    for (auto it = m_splashes.rbegin(); it != m_splashes.rend(); ++it) {
        VCTexturedQuad* splash = *it;
        // The colour quad is drawn under each splash with that splash's alpha, taken from the top
        // byte of its first vertex colour, so the ground fades together with the splash above it.
        const uint32_t alpha = splash->GetVertexColor(0) & 0xFF000000u;
        if (m_backTexture) {
            m_backColor.SetColor((m_backColor.GetColor() & 0x00FFFFFFu) | alpha);
            m_backColor.Draw();
        }
        splash->DrawWorld();
    }
}

bool gcLoadingScreen::FadeOutSplash() {
    // Past the last splash nothing is faded and false is returned.
    if (AllSplashesDismissed()) return false;
    VCTexturedQuad* splash = m_splashes[m_splashIndex];
    // A bot, when one is made, gets the splash's vertex array, the fade time and kFadeGoal; Update
    // ticks it every frame through m_bots.
    if (VNT::VC_BOT_COLOR* bot = VNT::NewBotColor(&splash->array, m_fadeTime, kFadeGoal, 0.0f)) m_bots.Add(bot);
    return true;
}

void gcLoadingScreen::SkipSplash() {
    // The timer restarts so the next splash gets its full time; the index may step past the end,
    // which AllSplashesDismissed still counts as done because it compares with >=.
    m_splashTimer = 0.0f;
    FadeOutSplash();
    ++m_splashIndex;
}
