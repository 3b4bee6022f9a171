#pragma once

/** What each stage of the effect engine takes from the parameters, once per block. Values are in
    the parameters' own units (percent, hertz, decibels, choice indices). */
namespace bv::Vorn
{
struct ModParameters
{
    bool enabled = true;
    float depthPercent = 0.0f;
    float speedHz = 0.0f;
    float wavePercent = 0.0f;
};

struct DriveParameters
{
    bool enabled = true;
    float drivePercent = 0.0f;
};

struct FilterParameters
{
    bool lowCutEnabled = true;
    bool hiCutEnabled = true;
    float lowCutHz = 10.0f;
    float hiCutHz = 20000.0f;
};

struct SpaceParameters
{
    bool enabled = true;
    float mixPercent = 0.0f;
    float sizePercent = 0.0f;
    float widthPercent = 100.0f;
    FilterParameters filters; // the reverb follows the main Low Cut and High Cut
};

struct NoiseParameters
{
    bool enabled = true;
    float gainDb = -145.0f;
    int mode = 0;      // 0 vinyl, 1 tape, 2 crackling
    int vinylType = 0;
    int tapeType = 0;
    float densityPercent = 50.0f;
    float lowCutHz = 10.0f;
    float hiCutHz = 20000.0f;
    bool envelope = false;
};
} // namespace bv::Vorn
