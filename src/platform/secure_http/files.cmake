list(APPEND APP_CPP
  platform/secure_http/der.h platform/secure_http/der.cpp
  platform/secure_http/pinset.h platform/secure_http/pinset.cpp
  platform/secure_http/trust_store.h platform/secure_http/trust_store.cpp
  platform/secure_http/secure_http_client.h platform/secure_http/secure_http_client.cpp
  platform/secure_http/http_body_stream.cpp
  platform/secure_http/http_client_factory.h platform/secure_http/http_client_factory.cpp
)
if(WIN32)
  list(APPEND APP_CPP platform/secure_http/windows_trust_store.cpp)
endif()
