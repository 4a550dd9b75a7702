// A C++ program of another project that uses the installed library through its owners.
#include <quorel/owners.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    WavInfo info{};
    const quorel::Wav wav(WavOpen(argv[1], &info));
    const quorel::Transform fft(FFT_start(1024));
    if (!wav || !fft) return 1;
    std::printf("%u channels\n", info.Channels);
    return 0;
}
