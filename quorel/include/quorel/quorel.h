/*
 * quorel: WAV reading, window functions and the real-to-complex FFT, behind a small C interface.
 *
 * Handles are opaque 32-bit values taken from tables inside the library; 0 is never a valid
 * handle and is what the opening calls return on failure. A call with a handle that is not open
 * does nothing and reports failure. The library never prints and never ends the process, and
 * neither do the decoders it lets run: a shortage of memory is a failure with errno ENOMEM.
 * All functions may be called from any thread; the handle tables are locked.
 * A transform runs on the calling thread alone unless the environment variable
 * QUOREL_TRANSFORM_THREADS (1 to 64, decimal digits alone; read at each FFT_start) allows more:
 * then a large odd size shares its passes among helper threads, up to that many, the processors
 * of the affinity mask and 4.
 */
#ifndef QUOREL_H
#define QUOREL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// A WAV file opened by WavOpen; 0 means none.
typedef uint32_t QuorelWav;
/// A transform prepared by FFT_start; 0 means none.
typedef uint32_t QuorelFFT;

/// One complex value: 16 bytes, real part first (the layout of fftw_complex).
typedef struct QuorelComplex {
    double re;
    double im;
} QuorelComplex;

/*
 * Containers that WavOpen accepts, recognised by their first bytes:
 *   RIFF WAVE, little or big endian ("RIFF", "RIFX"), WAVE_FORMAT_EXTENSIBLE included
 *   RF64 and BW64 WAVE
 *   Sony Wave64
 *   AIFF and AIFF-C ("FORM" ... "AIFF" / "AIFC")
 *   Apple CAF ("caff")
 *   Sun/NeXT AU, either byte order (".snd", "dns.")
 *   FLAC ("fLaC" at the start; a file with an ID3 tag before it is refused)
 *   Ogg ("OggS"), of the encodings the reader decodes (Vorbis, Opus, FLAC)
 * Every other file is refused as of unknown format before any parser reads it: MP3 and the
 * other MPEG streams (their decoder writes on standard error), headerless raw data, and the
 * reader's other containers (MAT4/MAT5, PAF, IRCAM, VOC, NIST, SVX, SD2, XI, HTK, ...). So is
 * MPEG inside a WAVE file: a RIFF, RIFX, RF64 or BW64 WAVE whose format chunk has the tag 0x0050
 * (MPEG) or 0x0055 (MPEG layer 3), or WAVE_FORMAT_EXTENSIBLE with one of them as its
 * sub-format; its chunks are walked for that before the reader opens it.
 *
 * FormatWord: container in the high 16 bits, sample encoding in the low 16 bits.
 * 0x10001 (QUOREL_FORMAT_PLAIN_WAV) is a RIFF WAVE file of integer PCM, plain or extensible.
 */
#define QUOREL_CONTAINER_WAV 0x0001u   /* RIFF WAVE */
#define QUOREL_CONTAINER_W64 0x0002u   /* Sony Wave64 */
#define QUOREL_CONTAINER_RF64 0x0003u  /* RF64 / BWF 64 */
#define QUOREL_CONTAINER_AIFF 0x0004u  /* AIFF or AIFF-C */
#define QUOREL_CONTAINER_FLAC 0x0005u  /* FLAC */
#define QUOREL_CONTAINER_OTHER 0x00FFu /* CAF, AU or Ogg */

#define QUOREL_ENCODING_PCM 0x0001u   /* integer PCM, 8 to 32 bit */
#define QUOREL_ENCODING_FLOAT 0x0003u /* IEEE float, 32 or 64 bit */
#define QUOREL_ENCODING_ALAW 0x0006u  /* A-law */
#define QUOREL_ENCODING_ULAW 0x0007u  /* mu-law */
#define QUOREL_ENCODING_OTHER 0x00FFu /* compressed or any other encoding */

#define QUOREL_FORMAT_WORD(container, encoding) (((uint32_t)(container) << 16) | (encoding))
#define QUOREL_FORMAT_PLAIN_WAV QUOREL_FORMAT_WORD(QUOREL_CONTAINER_WAV, QUOREL_ENCODING_PCM)

/*
 * Facts of an open file, filled by WavOpen. The record is 284 bytes; the words at offsets
 * 0, 4, 8, 12 and 16 are the ones callers read, the rest is reserved and left zero.
 */
typedef struct WavInfo {
    uint32_t Samplerate;    /* frames per second, at least 1 */
    uint32_t Samples;       /* frames in the file, saturated at 0xFFFFFFFF */
    uint32_t Channels;      /* channels in the file, at least 1 */
    uint32_t BitsPerSample; /* bits of one stored sample; 0 for compressed encodings */
    uint32_t FormatWord;    /* container and encoding, see QUOREL_FORMAT_WORD */
    uint8_t Reserved[264];
} WavInfo;

/*
 * Opens the file at path for reading and fills *info (info may be null). Returns the handle, or 0
 * when path is null or not a readable regular file, the file is not in one of the containers
 * above or the reader does not know its format, or its header is unusable (no channels, no
 * sample rate). On failure *info is all zero, and errno is ENOMEM when memory was short, another
 * nonzero value otherwise.
 */
QuorelWav WavOpen(const char *path, WavInfo *info);

/*
 * Writes a readable multi-line description of the file's header into text, never more than
 * size bytes including the terminating NUL; a longer description is cut. Returns the length of
 * the full description (as snprintf does), or -1 for a handle that is not open, a null text or
 * size < 1.
 */
int32_t WavGetHeaderInfo(QuorelWav wav, char *text, int32_t size);

/*
 * Reads up to count frames from the current position into ch1 and ch2 (count doubles each) and
 * returns the number of frames delivered, which is less than count at the end of the file. A mono
 * file gives channel 1 in both buffers; of more than two channels the first two are read.
 * normalize: nonzero scales integer samples to full scale 1 (float samples are taken as stored,
 * beyond full scale too); 0 gives integer samples at their stored value.
 * Returns -1 for a handle that is not open, a null buffer or a negative count, and -1 with errno
 * ENOMEM when memory was short.
 */
int32_t WavReadReal(QuorelWav wav, double *ch1, double *ch2, int32_t count, int32_t normalize);

/// Closes the file. Returns 0, or -1 for a handle that is not open.
int32_t WavClose(QuorelWav wav);

/*
 * Prepares a real-to-complex transform of n samples (n >= 1). The plan is made with
 * FFTW_ESTIMATE on the first transform of each alignment of the buffers and kept for the later
 * ones. The transform needs no memory beyond the caller's buffers and a few kilobytes of its own,
 * except for sizes whose complex length (n/2 for an even n, n for an odd one) has a prime factor
 * above 100. With one such factor of at most 5000, FFTW transforms it by Rader's algorithm in
 * buffers of its own of up to about 16 bytes a point. The others go through cyclic convolutions
 * of m points, the power of two at or above n - 1 (n for an odd n), by FFTs of about sqrt(m)
 * points (Bluestein's chirp transform), prepared here, which hold about 24 * m bytes. Returns 0
 * when n < 1 or memory is short (errno ENOMEM).
 */
QuorelFFT FFT_start(int32_t n);

/*
 * Window functions, in place over n samples, symmetric over x = 0 .. n-1 with M = n - 1
 * (n == 1 gives the single weight 1):
 *   Hamming     w = 0.54 - 0.46 cos(2 pi x / M)
 *   Hanning     w = 0.5 - 0.5 cos(2 pi x / M)
 *   Triangular  w = 1 - |2x / M - 1|
 *   Welch       w = 1 - (2x / M - 1)^2
 * Return 0, or -1 for a null buffer or n < 1.
 */
int32_t WinHamming(double *samples, int32_t n);
int32_t WinHanning(double *samples, int32_t n);
int32_t WinTriangular(double *samples, int32_t n);
int32_t WinWelch(double *samples, int32_t n);

/*
 * Transforms the n samples of the FFT_start that made fft into bins 0 .. (n+1)/2 - 1 of out,
 * unnormalised, with the forward sign: X[k] = sum x[j] exp(-2 pi i j k / n). Nothing is written
 * beyond bin (n+1)/2 - 1, and in is left unchanged. out may also be in itself, when that buffer
 * holds n + n%2 doubles: the bins then replace the samples, and no second buffer is needed.
 * Any alignment of either buffer is accepted.
 * Returns 0, or -1 for a transform handle that is not open, a null buffer, or a size that FFTW
 * cannot plan; -1 with errno ENOMEM when memory is short (FFTW is never let fail an allocation,
 * which would end the process).
 */
int32_t FFT_TransformRealToComplex(QuorelFFT fft, const double *in, QuorelComplex *out);

/// Magnitudes |z| of count values into out. Returns 0, or -1 for a null buffer or count < 0.
int32_t CalcComplexABS(const QuorelComplex *values, double *out, int32_t count);

/// Phases atan2(im, re) of count values, in radians in [-pi, pi], into out. As CalcComplexABS.
int32_t CalcComplexARG(const QuorelComplex *values, double *out, int32_t count);

/// Releases the transform. Returns 0, or -1 for a handle that is not open.
int32_t FFT_stop(QuorelFFT fft);

#ifdef __cplusplus
}
#endif

#endif /* QUOREL_H */
