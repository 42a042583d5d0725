/*
 * Finds the sequencer ports that accept MIDI and sends short messages to them.
 * EnumerateAlsaSeqDrivers opens the sequencer only to walk its clients and ports, and makes a
 * driver for each fitting port with just its name and address. Each driver gets a connection of
 * its own in Open, which must succeed before ShortMsg can send. ShortMsg encodes the message as a
 * sequencer event and passes it on at once.
 */
#include "platform/mmsystem/AlsaSeqDevice.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <string>

namespace {

// Logs from libasound about a missing sequencer are not errors here: the machine simply has none.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// The handle and the encoder are both set after a successful Open and both null otherwise, so
// ShortMsg needs to test only m_seq.
class TAlsaSeqDriver : public TMidiOutDriver {
public:
  TAlsaSeqDriver(std::string name, int client, int port) : m_name(std::move(name)), m_client(client), m_port(port) {}
  ~TAlsaSeqDriver() override { Close(); }

  std::string GetName() const override { return m_name; }

  MMRESULT Open() override {
    Close();
    // Non-blocking mode makes a full buffer come back as an error instead of holding up the
    // calling thread.
    if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) {
      m_seq = nullptr;
      return MMSYSERR_NODRIVER;
    }
    snd_seq_set_client_name(m_seq, "Quavermark Composer");
    m_source = snd_seq_create_simple_port(m_seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // The order matters: the connection needs the port made above. Whichever step fails, Close
    // frees what exists, and closing the handle also removes the port and its subscription.
    if (m_source < 0 || snd_seq_connect_to(m_seq, m_source, m_client, m_port) < 0 ||
        snd_midi_event_new(16, &m_encoder) < 0) {
      Close();
      return MMSYSERR_ALLOCATED;
    }
    return MMSYSERR_NOERROR;
  }

  void Close() override {
    if (m_encoder) {
      snd_midi_event_free(m_encoder);
      m_encoder = nullptr;
    }
    if (m_seq) {
      snd_seq_close(m_seq);
      m_seq = nullptr;
    }
  }

  MMRESULT ShortMsg(uint32_t message) override {
    if (!m_seq)
      return MMSYSERR_INVALHANDLE;
    const unsigned char status = message & 0xFF;
    if (status < 0x80 || status >= 0xF0)
      return MMSYSERR_NOERROR; // running status and system messages are not sent
    // The status is the lowest byte and the data bytes follow: 0x00643C90 is a note on for channel
    // 0, key 60, velocity 100.
    const unsigned char bytes[3] = {status, static_cast<unsigned char>((message >> 8) & 0x7F),
                                    static_cast<unsigned char>((message >> 16) & 0x7F)};
    // The mask keeps the top three bits, so 0xC5 and 0xD5 both give 0xC0 and length 2, while 0x95
    // gives 0x80 and length 3.
    const long length = (status & 0xE0) == 0xC0 ? 2 : 3; // program change and channel pressure: one data byte
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    // Each call carries a whole message, so nothing left in the encoder from an earlier one may
    // mix with it.
    snd_midi_event_reset_encode(m_encoder);
    if (snd_midi_event_encode(m_encoder, bytes, length, &ev) < length || ev.type == SND_SEQ_EVENT_NONE)
      return MMSYSERR_NOERROR;
    snd_seq_ev_set_source(&ev, m_source);
    // The event goes to the port's subscribers, that is the port connected in Open, and skips the
    // sequencer's timed queues.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    const int r = snd_seq_event_output_direct(m_seq, &ev);
    // A lack of buffer space can pass, so it is reported as not ready, apart from real errors.
    if (r == -EAGAIN || r == -ENOSPC)
      return MIDIERR_NOTREADY;
    return r < 0 ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
  }

private:
  std::string m_name;
  int m_client;
  int m_port;
  snd_seq_t* m_seq = nullptr;
  snd_midi_event_t* m_encoder = nullptr;
  int m_source = -1;
};

} // namespace

std::vector<std::unique_ptr<TMidiOutDriver>> EnumerateAlsaSeqDrivers() {
  std::vector<std::unique_ptr<TMidiOutDriver>> drivers;
  // The handler is global to libasound, so it is replaced just for this one call and then set back
  // to the default.
  snd_lib_error_set_handler(SilentAlsaErrors);
  snd_seq_t* seq = nullptr;
  const int opened = snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK);
  snd_lib_error_set_handler(nullptr);
  if (opened < 0)
    return drivers;
  const int self = snd_seq_client_id(seq);
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // Starting from -1 makes the query return the first client; the port number is reset the same
  // way for each client.
  snd_seq_client_info_set_client(client, -1);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    // The system client offers the timer and announcement ports, which play nothing.
    if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
      continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      const unsigned caps = snd_seq_port_info_get_capability(port);
      // Both bits are needed: writing alone is not enough, because Open reaches the port through a
      // subscription.
      const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
        continue;
      // "client:port", as the sequencer's own tools name a port; kept whole (the capabilities cut it).
      std::string name = std::string(snd_seq_client_info_get_name(client)) + ":" + snd_seq_port_info_get_name(port);
      drivers.push_back(std::make_unique<TAlsaSeqDriver>(name, id, snd_seq_port_info_get_port(port)));
    }
  }
  // The drivers hold no reference to this handle, so it can go before they are used.
  snd_seq_close(seq);
  return drivers;
}
