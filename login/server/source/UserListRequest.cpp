// The users of the database, for the login window's user strip.
#include "Server.h"

#include "ServerProtocol.h"

#include <Message.h>
#include <UserManager.h>

#include <stdio.h>


// Read afresh by a manager of its own, so users added since the server
// started are listed. No password or hash leaves the server: each user
// comes with whether the password is remembered.
void
PServer::_UserList(BMessage* msg)
{
	printf("User info requested\n");

	LUserManager users;
	mus_all_user_info all = users.AllInfo();

	msg->MakeEmpty();
	for (int32 i = 0; i < all.num_users; i++) {
		printf("Found %s\n", all.user_name_array[i]);
		msg->AddString(P_FIELD_USER, all.user_name_array[i]);
		msg->AddBool(P_FIELD_PASSWORD, all.save_pass_array[i]);
	}
	fflush(stdout);

	delete[] all.user_name_array;
	delete[] all.creation_date_array;
	delete[] all.last_login_array;
	delete[] all.pass_md5_array;
	delete[] all.save_pass_array;

	msg->SendReply(msg);
}
