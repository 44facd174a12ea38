/*
 * Thin wrappers over the POSIX socket calls; shutting a socket down leaves its descriptor open, so
 * closeSocket must still follow.
 */
#include "platform/FtpClientCalls.h"

#include <sys/socket.h>
#include <unistd.h>

namespace os
{

curl_socket_t openSocket(const curl_sockaddr &address)
{
    return ::socket(address.family, address.socktype | SOCK_CLOEXEC, address.protocol);
}

void shutDownSocket(curl_socket_t socket)
{
    ::shutdown(socket, SHUT_RDWR);
}

int closeSocket(curl_socket_t socket)
{
    return ::close(socket);
}

} // namespace os
