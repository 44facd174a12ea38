#pragma once

#include <curl/curl.h>

// The operating system's part of FtpClient, one file for each system (FtpClient_posix.cpp): the
// sockets the FTP library opens through FtpClient, so that a cancel can shut them from another thread.
namespace os
{

// A socket as `address` asks for, not inherited by programs started from here; CURL_SOCKET_BAD when
// the system refused it.
curl_socket_t openSocket(const curl_sockaddr &address);
// Ends both directions of `socket` at once: a call waiting on it on another thread returns.
void shutDownSocket(curl_socket_t socket);
// 0, or nonzero when the system reported a failure.
int closeSocket(curl_socket_t socket);

} // namespace os
