#include "audiosource.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

void AudioSource::deliver(const std::vector<std::int16_t> &samples)
{
    if (samples.empty())
        return;
    double sum = 0;
    for (const std::int16_t sample : samples)
        sum += double(sample) * sample;
    // Speech at a normal distance sits around a tenth of full scale: show that as half the meter.
    const double rms = std::sqrt(sum / double(samples.size())) / 32768;
    Q_EMIT levelChanged(std::clamp(rms * 5, 0.0, 1.0));
    Q_EMIT samplesReady(QByteArray(reinterpret_cast<const char *>(samples.data()),
                                   qsizetype(samples.size() * sizeof(std::int16_t))));
}

} // namespace kestrova
