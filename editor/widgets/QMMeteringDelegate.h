#pragma once

/** What the meter view tells its owner about the pointer: it entered, it rests there (once on
    entering and once per tick), it left. The owner shows the maxima meanwhile. */
class QMMeteringDelegate
{
public:
    virtual ~QMMeteringDelegate() = default;

    virtual void meterEntered() = 0;
    virtual void meterReadout() = 0;
    virtual void meterExited() = 0;
};
