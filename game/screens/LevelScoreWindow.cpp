/*
 * Shows one result word or bonus text inside a level. ShowWord or ShowBonus sets the text and
 * picks the sound from the window's parameters, so one of them must be called before the show. The
 * show's stages then block the level's input, play the sound, start the particles, hide again as
 * soon as the window is shown, and unblock input once it is hidden.
 */
#include "screens/LevelScoreWindow.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "gui/particles/ParticleLibrary.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"

void SG_WINDOW_LEVEL_SCORE::OnLoadSettings(const pugi::xml_node& settings) {
    // Kept for the word, sound and particle lookups made later.
    m_parameters.LoadXml(settings);
    const std::string& effect = m_parameters.Get("particles");
    VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary();
    if (effect.empty() || !particles) return;
    // The particles move with the window.
    if (VCParticles* found = particles->Get(effect)) found->SetParentTransform(m_liveTransform);
}

void SG_WINDOW_LEVEL_SCORE::SetText(const std::u16string& text) {
    if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(ID_TEXT))) label->SetTextW(text);
}

void SG_WINDOW_LEVEL_SCORE::ShowBonus(const std::u16string& text) {
    m_bonusText = text;
    m_showingWord = false;
    SetText(text);
    m_sound = m_parameters.Get("sound_bonus");
}

void SG_WINDOW_LEVEL_SCORE::ShowWord(int32_t kind, int32_t number) {
    m_wordKind = kind;
    m_wordNumber = number;
    m_showingWord = true;
    const gcResultWord* word = FindResultWord(kind);
    if (!word) {
        SetText(std::u16string());
        return;
    }
    std::u16string text = LocalizedParameter(m_parameters, word->word);
    // Strike and spare are shown as written; only the other word takes the number.
    if (kind == 2) text = FormatResultWord(text, number);
    SetText(text);
    m_sound = m_parameters.Get(word->sound);
}

void SG_WINDOW_LEVEL_SCORE::OnShowBegin() { SendLevelCommand("level_block_input"); }

void SG_WINDOW_LEVEL_SCORE::OnShowStarted() {
    // An empty sound parameter plays nothing.
    if (!m_sound.empty())
        if (gcGame* game = gcGameGlobals::GetGame()) game->PlaySound(m_sound);
    const std::string& effect = m_parameters.Get("particles");
    if (!effect.empty())
        if (VCParticleLibrary* particles = gcGameGlobals::GetParticleLibrary()) particles->Start(effect);
}

// Hides at once: the time on screen is the description's show and hide times and delays.
void SG_WINDOW_LEVEL_SCORE::OnShown() { Hide(false); }

// Pairs with the input block sent by OnShowBegin.
void SG_WINDOW_LEVEL_SCORE::OnHidden() { SendLevelCommand("level_unblock_input"); }
