/*
 * Plays two one-shot clips through the AudioSource found on the same object, one on request and
 * one in each update where the pointer went down; both go through Play, which checks the switch.
 */
#include "services/SoundsManager.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Preferences.h"

namespace app {

void SoundsManager::SetIsSoundOn(bool value) {
  soundOn = value;
  engine::Prefs().SetInt(SoundKey, value ? 1 : 0);
}

void SoundsManager::PlayClick() { Play(clickClip); }

void SoundsManager::Play(const std::shared_ptr<engine::AudioClip>& clip) {
  // A clip that was never set ends here silently, before the source is checked or any warning
  // logged.
  if (!soundOn || !clip) return;
  if (mainSource == nullptr) {
    engine::Log::Warning("SoundsManager has no AudioSource on its object -> " + Object().Path());
    return;
  }
  mainSource->PlayOneShot(clip);
}

void SoundsManager::VisitFields(engine::FieldVisitor& visitor) {
  visitor.Field("clickClip", clickClip);
  visitor.Field("tapClip", tapClip);
}

void SoundsManager::OnCreate() { mainSource = Object().GetComponent<engine::AudioSource>(); }

void SoundsManager::OnUpdate() {
  if (engine::GetInput().PointerWentDown()) Play(tapClip);
}

}  // namespace app
