# What several features share about the signed-in owner: the vault session and
# the owner's key material, the side the run is on, the sealing of stored
# values and the authentication service's clients.
list(APPEND APP_CPP
  session/owner_key_material.h
  session/vault_session.h session/vault_session.cpp
  session/session_side.h session/session_side.cpp
  session/device_passphrase.h session/device_passphrase.cpp
  session/pii_envelope.h session/pii_envelope.cpp
  session/stored_base64.h session/stored_base64.cpp
  session/device_owner.h session/device_owner.cpp
  session/owner_value_sealer.h session/owner_value_sealer.cpp
  session/auth_transports.h session/auth_messages.cpp session/auth_transports.cpp
  session/session_side_qml.h session/session_side_qml.cpp
  session/session_scope.h session/session_scope.cpp
)
