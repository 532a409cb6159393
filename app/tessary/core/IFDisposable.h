#pragma once

// Releases what the object holds (listeners, lists, references); it is not used afterwards.
class IFDisposable {
public:
    virtual ~IFDisposable() = default;
    virtual void dispose() = 0;
};
