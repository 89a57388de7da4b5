// http_standin.h: a small HTTP server on 127.0.0.1 inside the test process. Each path answers
// with raw bytes given by the test (so that a reply may lie about its length, leave out
// Content-Length or arrive in pieces); other paths get 404. Every request is noted.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shelltest {

// Answer sends each piece with its own send call, in order. Piece 0 is the status line and
// headers; the body pieces follow it.
struct HttpReply {
  std::vector<std::string> pieces;  // sent one after the other
  int pauseMs = 0;                  // between pieces
};

class HttpStandIn {
 public:
  // The address is zeroed, so its port is 0 and the system picks a free loopback port. getsockname
  // reads that port back into `port` before the accept thread starts. The listen backlog is 16.
  HttpStandIn() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int length = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    listen(listener_, 16);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  // Setting stopping_ and closing the listener makes the blocked accept fail, so AcceptLoop ends.
  // The acceptor is joined before connections_ because it is the only thread that appends to that
  // vector. WSACleanup comes last, after every socket thread has finished.
  ~HttpStandIn() {
    stopping_ = true;
    closesocket(listener_);
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    WSACleanup();
  }

  std::string Root() const { return "http://127.0.0.1:" + std::to_string(port); }

  // A 200 answer with its Content-Length (or `length` in its place when given).
  static HttpReply Ok(const std::string& body, long long length = -1, int pieces = 1, int pauseMs = 0) {
    HttpReply r;
    r.pieces.push_back(
        "HTTP/1.1 200 OK\r\nConnection: close\r\nLast-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n"
        "Content-Length: " +
        std::to_string(length >= 0 ? length : static_cast<long long>(body.size())) + "\r\n\r\n");
    // The body is cut into pieces of ceil(size / pieces) bytes. A 10-byte body in 3 pieces gives
    // step 4 and parts of 4, 4 and 2 bytes. An empty body adds no body piece, because the loop
    // condition fails at once.
    const size_t step = pieces > 1 ? (body.size() + pieces - 1) / pieces : body.size();
    for (size_t at = 0; at < body.size(); at += step) r.pieces.push_back(body.substr(at, step));
    r.pauseMs = pauseMs;
    return r;
  }
  // A 200 answer ended by closing the connection, without Content-Length.
  static HttpReply Unsized(const std::string& body) {
    // Without Content-Length, the end of the body is known only when Answer shuts down sending
    // after the last piece.
    HttpReply r;
    r.pieces = {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", body};
    return r;
  }
  // Any code gets the reason phrase "X". Answer uses this for the 404 of unknown paths.
  static HttpReply Status(int code, const std::string& body) {
    HttpReply r;
    r.pieces = {"HTTP/1.1 " + std::to_string(code) +
                    " X\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n",
                body};
    return r;
  }

  // A later call for the same path replaces the earlier reply. Answer copies the reply under the
  // lock, so a change never affects a reply already being sent.
  void Serve(const std::string& path, const HttpReply& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = reply;
  }
  // "GET /path" (or "POST /path <body>") of every request so far.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // Only whole noted lines match, so a POST line must include its body after the path.
  int Count(const std::string& line) {
    int n = 0;
    for (const std::string& r : Requests()) n += r == line;
    return n;
  }

  int port = 0;

 private:
  // Each accepted connection is answered on its own thread. When the destructor closes the
  // listener, accept returns INVALID_SOCKET and the loop stops.
  void AcceptLoop() {
    while (!stopping_) {
      SOCKET s = accept(listener_, nullptr, nullptr);
      if (s == INVALID_SOCKET) break;
      connections_.emplace_back([this, s] { Answer(s); });
    }
  }
  void Answer(SOCKET s) {
    std::string in;
    char block[4096];
    size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
      const int got = recv(s, block, sizeof block, 0);
      if (got <= 0) {
        closesocket(s);
        return;
      }
      in.append(block, got);
    }
    // For "GET /a HTTP/1.1", method is "GET", pathStart is 4 and path is "/a". Any body bytes read
    // past the blank line start the body.
    const std::string method = in.substr(0, in.find(' '));
    const size_t pathStart = method.size() + 1;
    const std::string path = in.substr(pathStart, in.find(' ', pathStart) - pathStart);
    std::string body = in.substr(end + 4);
    // The header only counts when it is found before the blank line, so the same text inside a
    // body is ignored. The match is case-sensitive, and 16 is the length of "Content-Length: ".
    // Reading stops when the body reaches that size or the peer closes.
    const size_t cl = in.find("Content-Length: ");
    if (cl != std::string::npos && cl < end) {
      const size_t want = std::stoul(in.substr(cl + 16));
      while (body.size() < want) {
        const int got = recv(s, block, sizeof block, 0);
        if (got <= 0) break;
        body.append(block, got);
      }
    }
    HttpReply reply = HttpReply();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The request is noted whether or not a reply was served for its path.
      requests_.push_back(method + " " + path + (body.empty() ? "" : " " + body));
      auto it = replies_.find(path);
      reply = it != replies_.end() ? it->second : Status(404, "<html>Not Found</html>");
    }
    // The loop stops once the server is being destroyed or a send fails.
    for (size_t i = 0; i < reply.pieces.size() && !stopping_; i++) {
      // The pause applies only before pieces from index 2 on, so the headers and the first body
      // piece go out back to back.
      if (i > 1 && reply.pauseMs) Sleep(reply.pauseMs);
      if (send(s, reply.pieces[i].data(), static_cast<int>(reply.pieces[i].size()), 0) < 0) break;
    }
    // Shutting down the send side marks the end of the reply, which Unsized replies depend on.
    shutdown(s, SD_SEND);
    Sleep(20);
    closesocket(s);
  }

  SOCKET listener_ = INVALID_SOCKET;
  // stopping_ is read by the accept thread and by every connection thread while the destructor
  // sets it.
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;
  // mutex_ guards replies_ and requests_. connections_ is not guarded, because only the accept
  // thread changes it.
  std::mutex mutex_;
  std::map<std::string, HttpReply> replies_;
  std::vector<std::string> requests_;
};

}  // namespace shelltest
