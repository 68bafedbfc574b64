#!/usr/bin/env python3
"""Writes the adaptation assistant's four sound samples (PCM mono, 44100 Hz,
16 bits) into this folder. The samples are plain tones; run again only to
change them."""
import math
import struct
import wave

RATE = 44100
AMPLITUDE = 0.45


def envelope(i, n, fade):
    return min(1.0, i / fade, (n - 1 - i) / fade) if n > 1 else 1.0


def tone(frequencies, seconds, pieces):
    """`pieces` tones of the given frequencies one after the other, each
    followed by a short pause, over `seconds` in all."""
    total = int(round(RATE * seconds))
    samples = [0.0] * total
    step = total // pieces
    fade = int(RATE * 0.01)
    for p in range(pieces):
        start = p * step
        length = int(step * 0.8)
        f0, f1 = frequencies[p % len(frequencies)]
        phase = 0.0
        for i in range(length):
            f = f0 + (f1 - f0) * i / length
            phase += 2 * math.pi * f / RATE
            samples[start + i] = AMPLITUDE * envelope(i, length, fade) * math.sin(phase)
    return samples


def write(name, samples):
    with wave.open(name, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))


# Map collected: three rising notes.
write("ID_SOUND_MAPA_ZEBRANA.wav", tone([(523, 523), (659, 659), (784, 784)], 1.52, 3))
# Map being collected: five even beeps.
write("ID_SOUND_ZBIERANIE_MAPY.wav", tone([(880, 880)], 2.55, 5))
# Lower the engine speed: one falling sweep.
write("ID_SOUND_ZMNIEJSZ_OBROTY.wav", tone([(900, 400)], 1.02, 1))
# Raise the engine speed: two rising sweeps.
write("ID_SOUND_ZWIEKSZ_OBROTY.wav", tone([(400, 900)], 1.60, 2))
