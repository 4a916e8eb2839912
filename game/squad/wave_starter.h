#pragma once
// WaveStarter: what the squad asks of the enemy spawner: to send its waves
// once the run starts. The spawner implements it; the squad needs no more.
class WaveStarter {
public:
    // Called once, at the player's first tap.
    virtual void StartSpawn() = 0;

protected:
    ~WaveStarter() = default;
};
