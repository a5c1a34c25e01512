#pragma once

namespace Tarvik {

/// When the race music starts.
enum class MusicStart { BeforeCountdown, AfterCountdown };

/// The race's sound cues: the race sound player plugs in here. This base plays nothing.
class RaceAudio {
public:
    virtual ~RaceAudio() = default;
    /// The installed audio; the silent base when none is.
    static RaceAudio& Current();
    /// Installs `audio` (null: back to the silent base). The audio outlives its install.
    static void Install(RaceAudio* audio);

    /// One countdown number.
    virtual void PlayCountdown() {}
    /// "GO!".
    virtual void PlayStart() {}
    /// A time checkpoint passed by the player.
    virtual void PlayCheckpoint() {}
    /// A speed trap passed by the player.
    virtual void PlaySpeedTrap() {}
    /// Starts the music if it is set to start at `moment`.
    virtual void StartMusic(MusicStart /*moment*/) {}
    /// Music set to start before the countdown starts after it instead (time trial).
    virtual void DelayMusicToAfterCountdown() {}
    /// Pause: the listener's volume goes to 0.
    virtual void Mute() {}
    /// Resume: the volume the player chose comes back.
    virtual void RestoreVolume() {}
};

}  // namespace Tarvik
