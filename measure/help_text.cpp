#include "measure/command_line.h"

namespace measure {

std::string HelpText() {
    return R"(Usage: wavspec-measure COMMAND [OPTION]... FILE...
Measures whole recordings: averaged spectra, the response of channel 2 to channel 1,
distortion, fractional-octave band levels and spectrograms.

Commands:
  average        the Welch-averaged spectrum of each channel
  response       H1 (or H2) of channel 2 to channel 1, coherence, group delay and delay
  distortion     fundamental, THD, THD+N, SINAD, SNR and harmonics of each channel
  bands          fractional-octave band levels with a total row
  spectrogram    both channels' levels over time

Options:
  -N, --segment N          segment length in frames (default 16384)
      --overlap PERCENT    overlap of segments (default 50)
  -W, --window NAME        hann (default), hamming, blackman-harris, flat-top, kaiser,
                           rectangular; distortion defaults to kaiser with beta 20
      --beta B             Kaiser's beta (default 20)
      --average HOW        mean (default), median or peak
      --start SECONDS      where the analysed part starts (default 0)
      --duration SECONDS   how long it is (default: to the end)
      --channels A,B       the two channels measured (default 1,2)
      --scale KIND         average: spectrum (default, FS^2) or density (FS^2/Hz)
      --smooth B           1/B-octave smoothing of average and response
      --calibrate DB       a full-scale sine reads DB dB SPL (DB1,DB2 per channel)
  -o, --output FILE        .csv, .json, .png, .svg or - (default: a table on standard
                           output); with several files, a folder
      --format KIND        csv, json, png or svg, for - and for folders (default csv)
      --progress           show progress on standard error even when it is no terminal
  -q, --quiet              no progress line
  -j, --jobs N             measure N files at once (default 1)
response:
      --reference 1|2      the channel taken as input (default 1)
      --estimator H1|H2    H1 = Pxy/Pxx (default) or H2 = Pyy/Pyx
      --min-coherence C    group delay only where the coherence is at least C (0.5)
      --delay auto|SAMPLES align channel 2 by the measured or given delay first
distortion and bands:
      --fundamental HZ     the fundamental (default: the strongest tone)
      --harmonics K        harmonics up to order K (default 9)
      --bandwidth LO:HI    the band in Hz (default 20 to min(20000, rate/2))
      --weighting A|C|Z    frequency weighting (default Z)
      --fraction B         1/B-octave bands: 1, 3 (default), 6, 12 or 24
pictures (-o NAME.png or NAME.svg; average, response, bands and spectrogram):
      --log-frequency      a logarithmic frequency axis (not bands)
      --width W, --height H  the size of the picture (default 1200 x 600)
      --help               show this help
      --version            show the version

Exit status: 0 measured, 1 usage, 2 a file cannot be read, 3 a file cannot give the
measurement, 4 an output cannot be written, 5 not enough memory.
)";
}

}  // namespace measure
