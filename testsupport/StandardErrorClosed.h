#pragma once

// Standard error closed for the lifetime of the object, as when the program is started with it closed
// (a service, a closed terminal), standard input and output open (a closed one is given /dev/null), so
// that descriptor 2 is the lowest free one and the next file opened takes it unless the opener moves
// it. Warn() prints as a library's warning does; the end puts standard error back.
class StandardErrorClosed
{
  public:
    StandardErrorClosed();
    ~StandardErrorClosed();
    StandardErrorClosed(const StandardErrorClosed &) = delete;
    StandardErrorClosed &operator=(const StandardErrorClosed &) = delete;

    // False when standard error could not be set aside (the case then shows nothing).
    bool Closed() const { return m_saved >= 0; }
    static void Warn();

  private:
    int m_saved = -1;
};
