#!/usr/bin/python3
"""Synthesises the four noise recordings that Vorn's Noise section loops.

    /usr/bin/python3 tools/make_noise_recordings.py [output folder]

Writes VinylA.wav, VinylB.wav, BASFReeltape.wav and ChromeTape.wav (default folder:
resources/recordings next to this script's parent) and prints a level summary of each. The files
are committed; the build only embeds them. Rerunning gives the same bytes: every random draw comes
from a fixed seed, and nothing depends on the clock or the machine (Debian's python3-numpy).

Every component is made circular over the whole file (noise is shaped in the frequency domain of
the full length, transients that run past the end continue at the start), so the player can wrap
from the last frame to the first without a seam. The DC bin is cleared last, so the mean is zero.

The levels: each file's RMS is set so that, after the gain its player applies, all four sit at the
same level (TARGET_DB). The tapes are therefore stored some 20 dB hotter than vinyl A.
"""

import pathlib
import struct
import sys

import numpy as np

RATE = 48000
ROTATION_FRAMES = RATE * 60 * 3 // 100  # one turn of a record at 33 1/3 rpm: 1.8 s
TARGET_DB = -42.0                        # RMS of every recording after its player gain
PEAK_LIMIT_DB = -1.0


# --- spectral shapes (magnitude responses over frequency f in Hz) ------------------------------

def high_pass(f, corner, order):
    r = (f / corner) ** order
    return r / np.sqrt(1.0 + r * r)


def low_pass(f, corner, order):
    return 1.0 / np.sqrt(1.0 + (f / corner) ** (2 * order))


def tilt(f, exponent, reference=1000.0):
    """f^exponent around the reference; -0.5 is pink. Guarded at 0 Hz, which is cleared anyway."""
    return (np.maximum(f, 1.0) / reference) ** exponent


def shelf(f, corner, gain_db):
    """Second-order shelf: unity below the corner, gain_db above it."""
    r = (f / corner) ** 2
    return 1.0 + (10.0 ** (gain_db / 20.0) - 1.0) * r / (1.0 + r)


def bell(f, centre, gain_db, q):
    x = q * (np.maximum(f, 1.0) / centre - centre / np.maximum(f, 1.0))
    return 1.0 + (10.0 ** (gain_db / 20.0) - 1.0) / (1.0 + x * x)


# --- circular building blocks -------------------------------------------------------------------

def rms(x):
    return float(np.sqrt(np.mean(np.square(x))))


def shape_circular(signal, shape):
    """Filters a signal as if it repeated for ever: multiplies its spectrum over the full length."""
    frames = signal.shape[-1]
    spectrum = np.fft.rfft(signal)
    spectrum *= shape(np.fft.rfftfreq(frames, 1.0 / RATE))
    spectrum[..., 0] = 0.0
    return np.fft.irfft(spectrum, frames)


def coloured_noise(rng, frames, shape):
    """Gaussian noise of unit RMS with the given magnitude response, periodic over frames."""
    noise = shape_circular(rng.standard_normal(frames), shape)
    return noise / rms(noise)


def stereo_noise(rng, frames, shape, correlation):
    """Two channels of coloured noise whose correlation coefficient is about `correlation`
    (negative: the channels move against each other, as vertical groove motion does)."""
    common = coloured_noise(rng, frames, shape)
    left = coloured_noise(rng, frames, shape)
    right = coloured_noise(rng, frames, shape)
    shared = np.sqrt(abs(correlation))
    own = np.sqrt(1.0 - abs(correlation))
    sign = 1.0 if correlation >= 0.0 else -1.0
    return np.stack([own * left + shared * common, own * right + sign * shared * common])


def slow_wobble(rng, frames, lowest_hz, highest_hz):
    """A slow random movement of unit RMS, band-limited to [lowest, highest] Hz and periodic."""
    shape = lambda f: high_pass(f, lowest_hz, 2) * low_pass(f, highest_hz, 4)
    return coloured_noise(rng, frames, shape)


def periodic_sine(frames, near_hz, phase):
    """A sine whose frequency is the one nearest near_hz that fits a whole number of cycles."""
    cycles = max(1, round(near_hz * frames / RATE))
    return np.sin(2.0 * np.pi * cycles * np.arange(frames) / frames + phase)


def add_circular(track, position, kernel):
    """Adds a transient so that what runs past the last frame continues at the first."""
    frames = track.shape[-1]
    index = (position + np.arange(kernel.shape[-1])) % frames
    np.add.at(track, (slice(None), index) if track.ndim == 2 else index, kernel)


# --- vinyl transients ---------------------------------------------------------------------------

def tick_kernel(rng):
    """A dust tick: a spike of one to three samples, then a short ring of the stylus."""
    length = 96
    t = np.arange(length) / RATE
    kernel = np.zeros(length)
    width = int(rng.integers(1, 4))
    kernel[:width] = np.hanning(width + 2)[1:-1]
    ring_hz = rng.uniform(2500.0, 6000.0)
    decay = rng.uniform(0.08e-3, 0.3e-3)
    kernel += 0.5 * np.sin(2.0 * np.pi * ring_hz * t) * np.exp(-t / decay)
    return kernel / np.max(np.abs(kernel))


def pop_kernel(rng, width_ms, ring_hz, decay_ms):
    """A pop: a one-sided bump as the stylus rides over a defect, then a lower ring."""
    length = RATE // 100
    t = np.arange(length) / RATE
    sigma = width_ms * 1e-3
    centre = 3.0 * sigma
    bump = -(t - centre) / sigma * np.exp(-0.5 * ((t - centre) / sigma) ** 2)
    ring = 0.4 * np.sin(2.0 * np.pi * ring_hz * (t - centre)) * np.exp(-np.maximum(t - centre, 0.0) / (decay_ms * 1e-3))
    ring[t < centre] = 0.0
    kernel = bump + ring
    return kernel / np.max(np.abs(kernel))


def channel_gains(rng, same_sign_chance):
    """Groove damage reaches both channels, one of them weaker, mostly with the same polarity."""
    weaker = rng.uniform(0.3, 1.0)
    sign = 1.0 if rng.uniform() < same_sign_chance else -1.0
    gains = np.array([1.0, sign * weaker])
    return gains if rng.uniform() < 0.5 else gains[::-1]


def scatter(rng, track, per_second, median, spread, make_kernel, same_sign_chance):
    """Transients at random places, log-normal peak amplitudes (in units of the hiss RMS)."""
    frames = track.shape[-1]
    count = rng.poisson(per_second * frames / RATE)

    for position in rng.integers(0, frames, count):
        kernel = make_kernel(rng) * median * np.exp(spread * rng.standard_normal())
        add_circular(track, int(position), channel_gains(rng, same_sign_chance)[:, None] * kernel)


def once_per_turn(rng, track, first_seconds, peak, kernel):
    """A defect at one place of the groove: it comes back every turn, a little different each time."""
    frames = track.shape[-1]
    gains = channel_gains(rng, 1.0)

    for position in range(int(first_seconds * RATE), frames, ROTATION_FRAMES):
        level = peak * rng.uniform(0.85, 1.15)
        add_circular(track, position, gains[:, None] * level * kernel)


def vinyl(rng, frames, hiss_shape, hiss_correlation, rumble_db, wobble, ticks, pops, defects):
    """Surface hiss with a slow level drift, low rumble, dust ticks, pops and turn-bound defects."""
    hiss = stereo_noise(rng, frames, hiss_shape, hiss_correlation)
    hiss *= 1.0 + wobble * slow_wobble(rng, frames, 0.1, 1.5)

    rumble_shape = lambda f: high_pass(f, 8.0, 2) * low_pass(f, 35.0, 4)
    rumble = stereo_noise(rng, frames, rumble_shape, -0.4) * 10.0 ** (rumble_db / 20.0)

    clicks = np.zeros((2, frames))
    scatter(rng, clicks, *ticks, tick_kernel, 0.85)
    scatter(rng, clicks, *pops, lambda r: pop_kernel(r, r.uniform(0.15, 0.5), r.uniform(600.0, 1500.0), r.uniform(0.5, 1.5)), 0.7)

    for first_seconds, peak, width_ms, ring_hz in defects:
        once_per_turn(rng, clicks, first_seconds, peak, pop_kernel(rng, width_ms, ring_hz, 1.2))

    # The playback chain rounds the clicks off: the pickup arm's low end and the de-emphasis.
    clicks = shape_circular(clicks, lambda f: high_pass(f, 80.0, 2) * low_pass(f, 8000.0, 1))
    return hiss + rumble + clicks


# --- tape ---------------------------------------------------------------------------------------

def tape(rng, frames, hiss_shape, correlation, low_noise_db, flutter_db, flutter_hz, capstan_db, capstan_hz):
    """Tape hiss with a little low-frequency modulation noise, its level fluttering slowly as the
    tape's contact with the head changes, plus a faint once-per-turn wobble of the capstan."""
    hiss = stereo_noise(rng, frames, hiss_shape, correlation)
    low_shape = lambda f: high_pass(f, 20.0, 2) * low_pass(f, 150.0, 1) * tilt(f, -0.5, 100.0)
    hiss += stereo_noise(rng, frames, low_shape, 0.6) * 10.0 ** (low_noise_db / 20.0)

    common = slow_wobble(rng, frames, 0.2, flutter_hz)
    capstan = periodic_sine(frames, capstan_hz, rng.uniform(0.0, 2.0 * np.pi))

    for channel in range(2):
        own = slow_wobble(rng, frames, 0.2, flutter_hz)
        flutter = flutter_db * (0.85 * common + 0.15 * own) + capstan_db * capstan
        hiss[channel] *= 10.0 ** (flutter / 20.0)

    return hiss


# --- the four recordings ------------------------------------------------------------------------

RECORDINGS = [
    {
        "file": "VinylA.wav",
        "frames": 362118,
        "gain": 1.0,
        "seed": 0x56A1,
        "reference": "VORN-VINYL-A",
        "description": "Vinyl surface noise A: a worn LP at 33 1/3 rpm. Warm surface hiss, low "
                       "rumble, dust ticks, pops and a scratch that returns every turn (1.8 s). "
                       "Synthesised for Vorn; loops seamlessly.",
        "make": lambda rng, n: vinyl(
            rng, n,
            hiss_shape=lambda f: high_pass(f, 120.0, 2) * low_pass(f, 12000.0, 2) * tilt(f, -0.35),
            hiss_correlation=0.35, rumble_db=-6.0, wobble=0.12,
            ticks=(12.0, 9.0, 0.6), pops=(0.6, 18.0, 0.5),
            defects=[(0.63, 36.0, 0.45, 700.0)]),
    },
    {
        "file": "VinylB.wav",
        "frames": 299638,
        "gain": 0.446,
        "seed": 0x56B2,
        "reference": "VORN-VINYL-B",
        "description": "Vinyl surface noise B: a dusty pressing at 33 1/3 rpm. Brighter surface "
                       "hiss, dense fine crackle, a few pops and two small marks that return every "
                       "turn (1.8 s). Synthesised for Vorn; loops seamlessly.",
        "make": lambda rng, n: vinyl(
            rng, n,
            hiss_shape=lambda f: high_pass(f, 200.0, 2) * low_pass(f, 15000.0, 2) * tilt(f, -0.15),
            hiss_correlation=0.5, rumble_db=-14.0, wobble=0.08,
            ticks=(40.0, 4.5, 0.7), pops=(0.25, 8.0, 0.5),
            defects=[(0.21, 40.0, 0.3, 1100.0), (1.34, 30.0, 0.35, 900.0)]),
    },
    {
        "file": "BASFReeltape.wav",
        "frames": 192000,
        "gain": 0.063,
        "seed": 0x7A9E,
        "reference": "VORN-TAPE-REEL",
        "description": "Tape noise A: the hiss of a quarter-inch reel tape, smooth and softer "
                       "at the top, with a slow flutter of its level. Synthesised for Vorn; loops "
                       "seamlessly.",
        "make": lambda rng, n: tape(
            rng, n,
            hiss_shape=lambda f: high_pass(f, 25.0, 2) * low_pass(f, 16000.0, 3) * tilt(f, -0.2) * bell(f, 5000.0, 2.0, 0.7),
            correlation=0.1, low_noise_db=-12.0,
            flutter_db=0.6, flutter_hz=3.0, capstan_db=0.25, capstan_hz=2.5),
    },
    {
        "file": "ChromeTape.wav",
        "frames": 189475,
        "gain": 0.0794,
        "seed": 0xC402,
        "reference": "VORN-TAPE-CHROME",
        "description": "Tape noise B: the hiss of a chrome cassette without noise reduction, "
                       "bright and thin, with a slow flutter of its level. Synthesised for Vorn; "
                       "loops seamlessly.",
        "make": lambda rng, n: tape(
            rng, n,
            hiss_shape=lambda f: high_pass(f, 40.0, 2) * low_pass(f, 14500.0, 4) * shelf(f, 3000.0, 8.0) * bell(f, 9000.0, 3.0, 1.2),
            correlation=0.15, low_noise_db=-18.0,
            flutter_db=0.9, flutter_hz=6.0, capstan_db=0.35, capstan_hz=3.3),
    },
]


# --- the file -----------------------------------------------------------------------------------

def fixed_text(text, size):
    data = text.encode("ascii")
    assert len(data) <= size, text
    return data.ljust(size, b"\0")


def bext_chunk(description, reference):
    """The broadcast-wave description (version 1, 602 bytes, no coding history)."""
    body = (fixed_text(description, 256)
            + fixed_text("Belvik", 32)
            + fixed_text(reference, 32)
            + fixed_text("2021-03-15", 10)
            + fixed_text("12:00:00", 8)
            + struct.pack("<IIH", 0, 0, 1)   # time reference (low, high), version
            + bytes(64)                        # UMID
            + bytes(190))                      # loudness fields unused in version 1, reserved
    assert len(body) == 602
    return body


def chunk(tag, body):
    return tag + struct.pack("<I", len(body)) + body


def wav_bytes(samples, description, reference):
    """RIFF/WAVE, integer PCM, 48 kHz, 2 channels, 24 bit; chunks fmt, bext, junk, data."""
    channels, frames = samples.shape
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * channels * 3, channels * 3, 24)
    interleaved = samples.T.astype("<i4").reshape(-1)
    data = interleaved.view(np.uint8).reshape(-1, 4)[:, :3].tobytes()
    assert len(data) == frames * channels * 3
    body = (b"WAVE"
            + chunk(b"fmt ", fmt)
            + chunk(b"bext", bext_chunk(description, reference))
            + chunk(b"junk", bytes(74))
            + chunk(b"data", data))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def quantise(signal):
    full_scale = 2 ** 23
    return np.clip(np.round(signal * full_scale), -full_scale, full_scale - 1).astype(np.int64)


def a_weighting(f):
    f2 = np.maximum(f, 1.0) ** 2
    ra = (12194.0 ** 2 * f2 ** 2) / ((f2 + 20.6 ** 2) * np.sqrt((f2 + 107.7 ** 2) * (f2 + 737.9 ** 2)) * (f2 + 12194.0 ** 2))
    return ra * 10.0 ** (2.0 / 20.0)


def db(x):
    return 20.0 * np.log10(max(x, 1e-12))


def make(recording):
    rng = np.random.default_rng(recording["seed"])
    frames = recording["frames"]
    signal = recording["make"](rng, frames)
    signal = shape_circular(signal, lambda f: np.ones_like(f))  # clears the DC bin: zero mean
    signal *= 10.0 ** ((TARGET_DB - db(recording["gain"])) / 20.0) / rms(signal)

    peak_db = db(float(np.max(np.abs(signal))))
    assert peak_db < PEAK_LIMIT_DB, f"{recording['file']} peaks at {peak_db:.2f} dBFS"
    return quantise(signal)


def summary(name, gain, pcm):
    signal = pcm / 2 ** 23
    spectrum = np.abs(np.fft.rfft(signal)) ** 2
    f = np.fft.rfftfreq(signal.shape[-1], 1.0 / RATE)
    centroid = float(np.sum(spectrum * f) / np.sum(spectrum))
    weighted = db(rms(shape_circular(signal, a_weighting)))
    correlation = float(np.corrcoef(signal)[0, 1])
    print(f"{name:18s} {signal.shape[-1]:7d} frames  RMS {db(rms(signal)):6.1f} dBFS  "
          f"peak {db(float(np.max(np.abs(signal)))):6.1f} dBFS  x gain: RMS {db(rms(signal)) + db(gain):6.1f}, "
          f"A-weighted {weighted + db(gain):6.1f} dBFS  centroid {centroid:6.0f} Hz  L/R correlation {correlation:5.2f}")


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "resources" / "recordings"
    folder.mkdir(parents=True, exist_ok=True)

    for recording in RECORDINGS:
        pcm = make(recording)
        (folder / recording["file"]).write_bytes(wav_bytes(pcm, recording["description"], recording["reference"]))
        summary(recording["file"], recording["gain"], pcm)


if __name__ == "__main__":
    main()
