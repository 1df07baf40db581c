#pragma once
// The loading screen: background, logo and an animation from "screen_loading.xml", then a row of
// splash images, each shown for a while over a full-screen colour and faded out (a key skips
// one), while the loader thread runs the loading job.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Loader.h"
#include "gui/animation/BotList.h"
#include "render/Animation.h"
#include "render/Sprite.h"

class VCTexturedQuad;
struct VS_TEXTUREINFO;

class gcLoadingScreen : public VNT::VC_LOADER {
public:
    static constexpr const char* kLayoutName = "data/share/main/other screen_loading.xml";

    // Reads the layout; a missing or malformed layout ends the process.
    explicit gcLoadingScreen(JobFunction job);
    ~gcLoadingScreen() override;

    void LoadSprites();
    void ReleaseSprites();
    // Starts the job thread, then the animation.
    void Start() override;
    // Sticky. Once the job has returned: at once when it failed, else when it reached 100 and
    // every splash has been dismissed.
    bool IsFinished() override;
    void Update() override;
    void Draw() override;
    void SkipSplash();
    bool FadeOutSplash();

    // True once the job function has returned.
    bool HasJobReturned() const;
    // The job names the data file it could not load (before it returns).
    void SetFailedResource(const std::string& name) { m_failedResource = name; }
    const std::string& GetFailedResource() const { return m_failedResource; }

    float GetFadeTime() const { return m_fadeTime; }
    float GetTimePerSplash() const { return m_timePerSplash; }
    const std::vector<VCTexturedQuad*>& GetSplashes() const { return m_splashes; }
    uint32_t GetSplashIndex() const { return m_splashIndex; }
    const VNT::G_SPRITE& GetBackColor() const { return m_backColor; }
    bool HasBackColor() const { return m_backTexture != nullptr; }

private:
    bool AllSplashesDismissed() const { return m_splashIndex >= m_splashes.size(); }
    void ReadSplash(const pugi::xml_node& node);

    VNT::G_SPRITE m_background;
    VNT::G_SPRITE m_logo;
    VNT::G_ANIMATION m_animation;
    float m_fadeTime = 0.2f;
    float m_timePerSplash = 2.0f;
    VNT::G_SPRITE m_backColor;
    VS_TEXTUREINFO* m_backTexture = nullptr;
    std::vector<VCTexturedQuad*> m_splashes;
    uint32_t m_splashIndex = 0;
    float m_splashTimer = 0.0f;
    VCBotList m_bots;
    bool m_finished = false;
    std::string m_failedResource;
};
