// velora-redirect's network side: Boost.Asio sockets, requests read and
// answered with server/Http.h. One io_context run by the configured number of
// threads; each connection's work runs on its own strand.
//
// Per connection: a request head must arrive within the header timeout of its
// first byte (slow clients are cut off, with 408 when part of a head came;
// empty lines before a request line are part of its head), a kept-alive
// connection may idle for the idle timeout, pipelined requests are answered in
// order with one write per batch (at most some 64 KiB of answers wait to be
// written; past that nothing more is answered or read until they are), and a
// refused request closes the connection after its answer. At the connection
// cap the service stops accepting until a connection closes (new clients wait
// in the listen queue).
//
// The access log goes to standard output from a thread of its own through a
// bounded queue: a reader that stalls costs log lines (counted in /metrics),
// never answers.
//
// Signals: SIGTERM or SIGINT stops accepting, answers the requests in flight
// (with Connection: close), closes idle connections and ends within 5 s;
// SIGHUP re-reads the configuration file (a bad file is refused and the
// running configuration kept).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/Config.h"

namespace velora::server {

class Server {
 public:
  Server(CommandLine commandLine, ServerConfig config);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and listens on every address and installs the signal handlers.
  // False with `error` set when an address cannot be had.
  bool Bind(std::string& error);
  // The addresses bound, ports chosen ("127.0.0.1:41234").
  std::vector<std::string> BoundAddresses() const;
  // Serves until SIGTERM or SIGINT has drained the connections. Returns the
  // exit status.
  int Run();

  class Core;

 private:
  std::unique_ptr<Core> core_;
};

}  // namespace velora::server
